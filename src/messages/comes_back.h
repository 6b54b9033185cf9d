// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace zeltra {

// What to say after encrypting source into target with this extension field
// when decrypting target will not give the source's name back ("foto.jpeg"
// comes back as "foto.peg", "archiv.tar.gz" as "archiv.gz", "liesmich" as
// "liesmich.ich"); nothing when it will. A zlt file keeps only the last
// three characters of a name, so the person learns it while the name is
// still known. Both front ends say it in these words.
std::optional<std::string> ComesBackNote(const std::string& source, const std::string& target,
                                         const std::string& extensionField);

} // namespace zeltra
