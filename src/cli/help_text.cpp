// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_text.h"

#include <vector>

#include "key/codepage.h"
#include "options.h"

namespace zeltra::cli {
namespace {

constexpr std::size_t WIDTH = 80;
// The column where an option's description begins.
constexpr std::size_t DESCRIPTION_COLUMN = 35;

std::size_t Columns(const std::string& text)
{
    return Utf8Length(text).value_or(text.size());
}

// Text broken at blanks into lines of at most WIDTH columns.
std::string Wrapped(const std::string& text)
{
    std::string out;
    std::size_t column = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        const std::string word = text.substr(start, end - start);
        if (column > 0 && column + 1 + Columns(word) > WIDTH) {
            out += "\n";
            column = 0;
        } else if (column > 0) {
            out += " ";
            ++column;
        }
        out += word;
        column += Columns(word);
        start = end + 1;
    }
    return out + "\n";
}

// "  -t, --schluesseltiefe N" or "      --mehrere"
std::string Heading(const OptionEntry& entry)
{
    std::string heading = entry.shortForm != 0 ? std::string("  -") + entry.shortForm + ", " : "      ";
    heading += "--" + entry.name;
    if (entry.takesValue()) {
        heading += " " + entry.valueName;
    }
    return heading;
}

std::string OptionLines(OptionGroup group)
{
    std::string lines;
    for (const OptionEntry& entry : OptionTable()) {
        if (entry.group != group) {
            continue;
        }
        std::string heading = Heading(entry);
        if (Columns(heading) + 2 > DESCRIPTION_COLUMN) {
            heading += "\n";
            heading += std::string(DESCRIPTION_COLUMN, ' ');
        } else {
            heading += std::string(DESCRIPTION_COLUMN - Columns(heading), ' ');
        }
        lines += heading + entry.help + "\n";
    }
    return lines;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The other names in the table: the older ones, and a word on umlauts.
std::string OtherNames()
{
    std::string names;
    for (const OptionEntry& entry : OptionTable()) {
        for (const std::string& alias : entry.aliases) {
            if (IsAscii(alias)) {
                names += (names.empty() ? "--" : ", --") + alias;
            }
        }
    }
    return "Auch verstanden: " + names + ", Umlaute (--prüfen) und eindeutige Abkürzungen (--walzens).";
}

} // namespace

std::string UsageText()
{
    return "Aufruf:\n"
           "  zeltra-cli [OPTION]... QUELLE [ZIEL]\n"
           "  zeltra-cli --mehrere [OPTION]... QUELLE...\n"
           "  zeltra-cli --pruefen [OPTION]... QUELLE...\n"
           "  zeltra-cli --schluessel [OPTION]...\n"
           "\n" +
           Wrapped("Verschlüsselt QUELLE in eine zlt-Datei oder entschlüsselt eine zlt-Datei. Ohne ZIEL wird der "
                   "Zielname gebildet. Ein vorhandenes ZIEL wird nur nach Rückfrage oder mit --ersetzen ersetzt. "
                   "„-“ ist die Standardein- oder -ausgabe.") +
           "\n"
           "Optionen der Schlüsseleinstellung:\n" +
           OptionLines(OptionGroup::KeySetting) +
           "\n"
           "Weitere Optionen:\n" +
           OptionLines(OptionGroup::Other) + "\n" + Wrapped(OtherNames()) +
           Wrapped("Die Kommandozeile (auch -w und -n) sieht jeder Benutzer des Rechners mit ps; eine geheime "
                   "Schlüsseleinstellung gehört in eine Datei für -E.") +
           "\n"
           "Rückgabewerte:\n"
           "  0    fertig (bei --pruefen: alle passen)\n"
           "  1    Schlüsseleinstellung falsch (bei --pruefen: eine passt nicht)\n"
           "  2    falscher Aufruf, unbrauchbare Schlüsseleingabe oder Einstellungsdatei\n"
           "  3    Datei nicht lesbar, nicht schreibbar oder nicht ersetzt\n"
           "  129  abgebrochen durch SIGHUP (das Terminal wurde geschlossen)\n"
           "  130  abgebrochen durch SIGINT (Strg+C)\n"
           "  131  abgebrochen durch SIGQUIT (Strg+\\)\n"
           "  143  abgebrochen durch SIGTERM\n"
           "\n"
           "Ausführlich: man zeltra-cli\n";
}

std::string VersionText()
{
    return "zeltra-cli " ZELTRA_VERSION "\n"
           "Copyright (C) 2026 Zeltra-Entwickler\n"
           "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
           "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
           "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt.\n";
}

} // namespace zeltra::cli
