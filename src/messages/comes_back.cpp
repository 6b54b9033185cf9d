// SPDX-License-Identifier: GPL-3.0-or-later
#include "comes_back.h"

#include "format/zlt_format.h"
#include "path_helpers.h"
#include "printable.h"

namespace zeltra {

namespace {

std::string Quoted(const std::string& text)
{
    return "„" + Printable(text) + "“";
}

} // namespace

std::optional<std::string> ComesBackNote(const std::string& source, const std::string& target,
                                         const std::string& extensionField)
{
    const std::string sourceName = FileNameOf(source, PathStyle::Native);
    const std::string returned = FileNameOf(DecryptedName(target, extensionField), PathStyle::Native);
    if (returned == sourceName) {
        return std::nullopt;
    }
    return "Beim Entschlüsseln kommt " + Quoted(sourceName) + " als " + Quoted(returned) +
           " zurück: Eine zlt-Datei bewahrt nur die letzten drei Zeichen des Namens.";
}

} // namespace zeltra
