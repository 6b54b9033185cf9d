// SPDX-License-Identifier: GPL-3.0-or-later
#include "version_text.h"

namespace zeltra {

std::string VersionText(const std::string& program)
{
    return program + " " ZELTRA_VERSION "\n"
                     "Copyright (C) 2026 Zeltra-Entwickler\n"
                     "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
                     "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
                     "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt.\n";
}

} // namespace zeltra
