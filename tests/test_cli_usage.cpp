// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: its command line (usage errors, options and their
// names, --help, -q, -e and -d), its exit statuses and the form of its
// messages.
// The real program with real files in temporary folders, as a user runs it.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "access_lists.h"
#include "cli_child.h"
#include "cli_expected.h"
#include "file_compare.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "key/codepage.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "key/keystream.h"
#include "known_answers.h"
#include "message_form.h"
#include "open_files.h"
#include "options.h"
#include "temp_dir.h"
#include "wait_until.h"

namespace fs = std::filesystem;

using namespace zeltra::test;

namespace {

using zeltra::test::operator<<;

// ---------------------------------------------------------------------------
// Wrong usage: exit status 2, a German message, nothing written. No message
// repeats a secret: not the rotor letters or digits, not a value given to an
// option that takes none, not a line of a key file given as setting file
// (-E mixed up with -e or -s).

class CliUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, RefusedWithStatus2AndNothingWritten)
{
    const UsageCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    // One character over MAX_KEY_TEXT_LENGTH: the shortest key text that must be refused as too
    // long.
    WriteFile(dir / "lang.txt", std::string(zeltra::MAX_KEY_TEXT_LENGTH + 1, 'k'));
    // 1 << 20 bytes, 1048576: a key file far over the limit, which must be refused without being
    // echoed.
    WriteFile(dir / "riesig.txt", std::string(1 << 20, 'k'));
    // Holds the secret that the check for "Sommer" looks for; runs that read it with -E or -s must
    // not repeat its line.
    WriteFile(dir / "geheim.txt", "Sommer2026!\n");
    // Ends in 0xFC, a Latin-1 ü, which is not valid UTF-8 on its own.
    WriteFile(dir / "latin1.txt", "Sommer2026\xFC");
    fs::create_directory(dir / "ordner");
    // Runs inside the folder, so the relative names among the arguments refer to these files.
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    // messagePart is matched as a substring, so each case pins only the part of the message it is
    // about.
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    // No message may echo "Sommer", whether it came as an argument or from a file.
    EXPECT_EQ(result.err.find("Sommer"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // The folder is as before: a usage error writes nothing.
    EXPECT_EQ(dir.listing(), "brief.txt geheim.txt lang.txt latin1.txt ordner riesig.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    testing::Values(
        UsageCase{"NoSource", {}, "Keine Quelldatei"},
        UsageCase{"FiveLetters", {"--walze", "RAVOL", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{"SevenLetters", {"--walze", "RAVOLKS", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{"SevenLettersWithUmlauts", {"--walze", "ÄÖÜäöüß", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{
            "FiveDigits", {"--nummer", "12345", "brief.txt"}, "--nummer braucht genau sechs Ziffern von 0 bis 9."},
        UsageCase{"LettersNotUtf8", {"--walze", "\xC4\xD6\xDC\xE4\xF6\xFC", "brief.txt"}, "UTF-8"},
        UsageCase{"LettersNotRepeated", {"--walze", "Sommer2026!", "brief.txt"}, "genau sechs Zeichen, nicht 11."},
        UsageCase{"DigitsNotRepeated", {"-n", "Sommer2026", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"LetterAmongTheDigits", {"-n", "31415g", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"BlankAmongTheDigits", {"--walzennummern", "12 456", "brief.txt"}, "--walzennummern braucht"},
        UsageCase{"SevenDigits", {"-n", "3141592", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"LettersNotUtf8NotRepeated", {"-w", "Sommer2026\xFF", "brief.txt"}, "kein gültiger UTF-8-Text"},
        // "Ж" and "Я" would both become "?", whatever the run.
        UsageCase{"LetterOutsideTheCodePage", {"-w", "ЖBCDEF", "brief.txt"}, "das Zeichen „Ж“ (U+0416), das Zeltra"},
        UsageCase{"OtherLetterOutsideTheCodePage", {"--walze", "ЯBCDEF", "brief.txt"}, "das Zeichen „Я“ (U+042F)"},
        UsageCase{"ChineseLetters", {"--walze", "汉字ABCD", "brief.txt"}, "das Zeichen „汉“ (U+6C49)"},
        UsageCase{"ControlAmongTheLetters", {"-w", "ABC\u0085EF", "brief.txt"}, "das Zeichen U+0085,"},
        UsageCase{"LetterOutsideTheCodePageDecrypting", {"-w", "ABCDEЖ", "alt.zlt"}, "„Ж“ (U+0416)"},
        UsageCase{"LetterOutsideTheCodePageForSeveral", {"--mehrere", "-w", "ЖBCDEF", "brief.txt"}, "„Ж“"},
        UsageCase{"LetterOutsideTheCodePageChecking", {"--pruefen", "-w", "ЖBCDEF", "alt.zlt"}, "„Ж“"},
        UsageCase{"LetterOutsideTheCodePageForTheKeyText", {"--schluessel", "-w", "ЖBCDEF"}, "„Ж“"},
        UsageCase{"KeyFileGivenAsSettingFile", {"-E", "geheim.txt", "brief.txt"}, "Zeile 1: enthält kein „=“"},
        UsageCase{
            "DepthNotOffered", {"--tiefe", "48", "brief.txt"}, "--tiefe muss 16, 32, 64 oder 128 sein, nicht „48“."},
        UsageCase{"DepthWithLeadingZero", {"-t", "064", "brief.txt"}, "-t muss"},
        UsageCase{"DepthByItsOwnName", {"--schluesseltiefe", "8", "brief.txt"}, "--schluesseltiefe muss"},
        UsageCase{"DepthWithAnUmlaut", {"--schlüsseltiefe", "8", "brief.txt"}, "--schlüsseltiefe muss"},
        UsageCase{"DepthAbbreviated", {"--schluesselt", "8", "brief.txt"}, "--schluesseltiefe muss"},
        UsageCase{"OptionWithoutValue", {"brief.txt", "--walze"}, "--walze braucht einen Wert"},
        UsageCase{"UnknownOption", {"--farbe", "brief.txt"}, "Die Option „--farbe“ gibt es nicht."},
        UsageCase{"UnknownShortOption", {"-k", "brief.txt"}, "Die Option „-k“ gibt es nicht."},
        // "-datei.txt" would be -d -a -t ei.txt: a file name, most likely.
        UsageCase{"FileNameWithADash",
                  {"-datei.txt"},
                  "Ist „-datei.txt“ ein Dateiname, schreiben Sie „--“ davor (zeltra-cli -- -datei.txt) oder "
                  "„./-datei.txt“."},
        UsageCase{"UnknownOptionMaybeAFile", {"-x.txt"}, "schreiben Sie „--“ davor (zeltra-cli -- -x.txt)"},
        UsageCase{
            "UmlautNamedAsTyped", {"--prüfen", "--schlüssel"}, "--schlüssel und --prüfen schließen einander aus."},
        UsageCase{"UnknownShortOptionInAGroup", {"-qk", "brief.txt"}, "Die Option „-k“ gibt es nicht."},
        UsageCase{"AmbiguousAbbreviation",
                  {"--walzen", "QWERTZ", "brief.txt"},
                  "„--walzen“ ist mehrdeutig: Sie kann --walzenstellung oder --walzennummern bedeuten."},
        UsageCase{"AmbiguousOldAndNewNames", {"--schl", "brief.txt"}, "„--schl“ ist mehrdeutig"},
        UsageCase{"ValueNotTaken", {"--ersetzen=ja", "brief.txt"}, "--ersetzen erwartet keinen Wert"},
        UsageCase{"ValueNotTakenByAnOldName", {"--kennwort=Sommer2026!"}, "--kennwort erwartet keinen Wert."},
        UsageCase{"ShortOptionWithoutValue", {"brief.txt", "-w"}, "Die Option -w braucht einen Wert."},
        UsageCase{"BothDirections", {"-e", "-d", "brief.txt"}, "schließen einander aus"},
        UsageCase{"ExtensionTooLong", {"--endung", "jpeg", "-", "-"}, "höchstens drei Zeichen"},
        UsageCase{"ExtensionWhenDecrypting", {"-d", "--endung", "txt", "brief.txt"}, "nur beim Verschlüsseln"},
        UsageCase{"KeyAndSourceFromStandardInput", {"-s", "-", "-", "-"}, "nicht zugleich QUELLE"},
        UsageCase{"StandardInputAmongSeveral", {"--mehrere", "brief.txt", "-"}, "Standardeingabe"},
        UsageCase{"AskedAndKeyFile", {"-a", "-s", "lang.txt", "brief.txt"}, "schließen einander aus"},
        UsageCase{"ThreeFiles", {"brief.txt", "a.zlt", "b.zlt"}, "Zu viele Dateien"},
        UsageCase{"EmptySourceName", {""}, "leerer Dateiname"},
        UsageCase{"KeyTextWithFile", {"--kennwort", "brief.txt"}, "--kennwort nimmt keine Dateien an"},
        UsageCase{"KeyTextWithKeyFile",
                  {"--kennwort", "--kennwort-datei", "lang.txt"},
                  "--kennwort und --kennwort-datei schließen einander aus."},
        UsageCase{"KeyTextTooLong", {"--kennwort-datei", "lang.txt", "brief.txt"}, "zu lang"},
        UsageCase{"KeyFileHuge", {"--kennwort-datei", "riesig.txt", "brief.txt"}, "zu lang"},
        // A key or setting file that cannot be used is a key input that
        // cannot be used, whatever the reason.
        UsageCase{"MissingKeyFile", {"--kennwort-datei", "fehlt.txt", "brief.txt"}, "„fehlt.txt“ kann nicht gelesen"},
        UsageCase{"KeyFileIsAFolder", {"-s", "ordner", "brief.txt"}, "„ordner“ kann nicht gelesen"},
        UsageCase{"KeyFileNotUtf8", {"-s", "latin1.txt", "brief.txt"}, "keinen gültigen UTF-8-Text"},
        UsageCase{"MissingSettingFile", {"-E", "fehlt.txt", "brief.txt"}, "„fehlt.txt“ kann nicht gelesen"},
        UsageCase{"SettingFileIsAFolder", {"-E", "ordner", "brief.txt"}, "„ordner“ kann nicht gelesen"}),
    CaseName<UsageCase>);

// The lines of --help that begin with an option's names: "  -t, --schluesseltiefe N"
// or "      --mehrere".
std::size_t OptionLines(const std::string& help, const zeltra::cli::OptionEntry& entry)
{
    // With a short form the heading is "  -t, --schluesseltiefe"; without one, six spaces take its
    // place, as in "      --mehrere".
    const std::string shortPart = entry.shortForm != 0 ? std::string("  -") + entry.shortForm + ", " : "      ";
    const std::string heading = shortPart + "--" + entry.name;
    std::size_t count = 0;
    std::size_t start = 0;
    // Walks only the lines ended by '\n'; text after the last '\n' is never looked at.
    for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
        const std::string line = help.substr(start, end - start);
        // The heading must end the line or be followed by a space, so the heading of --kennwort
        // does not count the line of --kennwort-datei.
        const bool named = line.compare(0, heading.size(), heading) == 0 &&
                           (line.size() == heading.size() || line[heading.size()] == ' ');
        count += named ? 1 : 0;
        start = end + 1;
    }
    return count;
}

TEST(CliHelp, HelpAndVersionGoToStandardOutput)
{
    const RunResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind at position 0 matches only at the start: the help must begin with "Aufruf:".
    EXPECT_EQ(help.out.rfind("Aufruf:\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--kennwort-datei"), std::string::npos);
    // Arguments are visible to other users; the setting file is the way out.
    EXPECT_NE(help.out.find("--einstellung-datei DATEI"), std::string::npos);
    EXPECT_NE(help.out.find("sieht jeder Benutzer des Rechners mit ps"), std::string::npos) << help.out;
    // A screenful at most: it fits a terminal of 60 lines, ending with where
    // to read on; every line fits a terminal of 80 columns.
    const auto lines = std::count(help.out.begin(), help.out.end(), '\n');
    // At most 60 lines, counted by their '\n'.
    EXPECT_LE(lines, 60) << help.out;
    // Every option of the table has its one line, by its own name.
    for (const zeltra::cli::OptionEntry& entry : zeltra::cli::OptionTable()) {
        // Exactly one line per option of the table: zero means it is missing from --help, two
        // means its heading appears twice.
        EXPECT_EQ(OptionLines(help.out, entry), 1u) << "--" << entry.name << "\n" << help.out;
    }
    const std::string pointer = "Ausführlich: man zeltra-cli\n";
    // min keeps substr in range when the help is shorter than the pointer, so a short output fails
    // the comparison instead of throwing.
    EXPECT_EQ(help.out.substr(help.out.size() - std::min(help.out.size(), pointer.size())), pointer);
    std::size_t start = 0;
    for (std::size_t end = help.out.find('\n'); end != std::string::npos; end = help.out.find('\n', start)) {
        const std::string line = help.out.substr(start, end - start);
        // Width in UTF-8 characters, so "ü" counts once; a line that is no UTF-8 gets 999 and
        // fails the limit of 80.
        EXPECT_LE(zeltra::Utf8Length(line).value_or(999), 80u) << line;
        start = end + 1;
    }
    EXPECT_EQ(help.err, "");

    const RunResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The GNU form: name and version, copyright, licence, no warranty.
    const std::regex form("zeltra-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"
                          "Copyright \\(C\\) [0-9]{4} .+\n"
                          "Lizenz GPLv3\\+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
                          "Dies ist freie Software: .+\n"
                          "Es gibt KEINE GARANTIE, .+\n");
    EXPECT_TRUE(std::regex_match(version.out, form)) << version.out;
    EXPECT_EQ(version.err, "");
    for (const char* shortForm : {"-h", "-V"}) {
        const RunResult same = RunCli({shortForm});
        EXPECT_EQ(same.status, 0);
        // -h must print exactly what --help printed, and -V exactly what --version printed.
        EXPECT_EQ(same.out, std::string(shortForm) == "-h" ? help.out : version.out);
    }
}

// ---------------------------------------------------------------------------
// Messages: names cannot steer the terminal, and a closed standard error does
// not spoil a finished run

// The characters that reorder text or take no room, and the line and
// paragraph separators, in UTF-8.
const std::vector<std::string> FORMATTING = {"\u061C", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F",
                                             "\u2028", "\u2029", "\u202A", "\u202B", "\u202C", "\u202D",
                                             "\u202E", "\u2066", "\u2067", "\u2068", "\u2069", "\uFEFF"};

// True when the text holds a control character other than the line ends
// that end its messages, a character that reorders or hides text, or a
// byte outside well-formed UTF-8.
bool HasRawControls(const std::string& text)
{
    // Anything that is not well-formed UTF-8 counts as raw at once, so the byte checks below see
    // only valid sequences.
    if (!zeltra::Utf8Length(text)) {
        return true;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A C1 control, U+0080 to U+009F, is encoded as 0xC2 followed by 0x80 to 0x9F; since the
        // text is valid UTF-8 here, a byte after 0xC2 that is below 0xA0 is one of them.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // Every C0 control except the line feed, and DEL (0x7F); a tab or carriage return in a
        // message counts as raw.
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) {
            return true;
        }
    }
    // Then the listed formatting characters, looked for by their UTF-8 bytes as substrings.
    return std::any_of(FORMATTING.begin(), FORMATTING.end(),
                       [&](const std::string& character) { return text.find(character) != std::string::npos; });
}

struct ControlNameCase {
    const char* name;
    std::string fileName;
    std::string shown; // as messages show it
};

class CliControlName : public testing::TestWithParam<ControlNameCase> {};

TEST_P(CliControlName, EveryMessageShowsTheNameEscaped)
{
    const ControlNameCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / c.fileName, "Inhalt");
    // Eight runs, one per kind of message that carries a name. The first makes c.fileName +
    // ".zlt", which the second decrypts, so their order matters. The rest fail at the name: a
    // missing source, a missing target folder, the source as its own target, missing key and
    // setting files, and the name given as a depth.
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{c.fileName, c.fileName + ".zlt"}, "zeltra-cli: Verschlüsselt: " + c.shown + " -> " + c.shown + ".zlt\n"},
        {{c.fileName + ".zlt", c.fileName + ".aus"},
         "zeltra-cli: Entschlüsselt: " + c.shown + ".zlt -> " + c.shown + ".aus\n"},
        {{"fehlt" + c.fileName}, "Die Quelldatei „fehlt" + c.shown + "“ wurde nicht gefunden,"},
        {{c.fileName, "fehlt/" + c.fileName}, "Die Zieldatei „fehlt/" + c.shown + "“ kann nicht angelegt"},
        {{c.fileName, c.fileName}, "dieselbe Datei: „" + c.shown + "“."},
        {{"--kennwort-datei", "fehlt" + c.fileName, c.fileName}, "Die Schlüsseldatei „fehlt" + c.shown + "“"},
        {{"--einstellung-datei", "fehlt" + c.fileName, c.fileName}, "Die Einstellungsdatei „fehlt" + c.shown + "“"},
        {{"--tiefe", c.fileName, c.fileName}, "nicht „" + c.shown + "“."},
    };
    for (const auto& [args, part] : runs) {
        const RunResult result = RunCli(args, InFolder(dir));
        EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
        // Besides holding the escaped name, no message may contain a raw control, a formatting
        // character or an invalid byte anywhere.
        EXPECT_FALSE(HasRawControls(result.err)) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliControlName,
    testing::Values(
        ControlNameCase{"LineEnd", "brief\nGefälscht: alles gut.txt", "brief\\x0aGefälscht: alles gut.txt"},
        ControlNameCase{"CarriageReturn", "a\rb.txt", "a\\x0db.txt"},
        ControlNameCase{"EscapeSequence", "\x1b]0;Titel\x07\x1b[2Jx.txt", "\\x1b]0;Titel\\x07\\x1b[2Jx.txt"},
        ControlNameCase{"TabAndDelete", "a\tb\x7f.txt", "a\\x09b\\x7f.txt"},
        ControlNameCase{"C1Control", "a\u009B2J.txt", "a\\xc2\\x9b2J.txt"},
        ControlNameCase{"NotUtf8", "Schl\xFCssel\x9B.txt", "Schl\\xfcssel\\x9b.txt"},
        ControlNameCase{"Backslash", "a\\x0a.txt", "a\\\\x0a.txt"},
        ControlNameCase{"RightToLeftOverride", "rechnung\u202Egpj.exe", "rechnung\\u{202e}gpj.exe"},
        ControlNameCase{"IsolatesAndMarks", "a\u2067b\u2069\u200Fc.txt", "a\\u{2067}b\\u{2069}\\u{200f}c.txt"},
        ControlNameCase{"InvisibleCharacters", "\uFEFFa\u200Bb\u2028c.txt", "\\u{feff}a\\u{200b}b\\u{2028}c.txt"},
        ControlNameCase{"UmlautsKept", "Grüße €.txt", "Grüße €.txt"}),
    CaseName<ControlNameCase>);

TEST(CliMessages, ClosedStandardErrorDoesNotSpoilTheRun)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = InFolder(dir);
    // Standard error goes to a pipe with no reader, so every message the program writes fails.
    options.stderrToClosedPipe = true;

    // The encryption still ends with status 0, and the file is complete.
    EXPECT_EQ(RunCli({"brief.txt"}, options).status, 0);
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    // A failure keeps its own status.
    EXPECT_EQ(RunCli({"fehlt.txt"}, options).status, 3);
    EXPECT_EQ(RunCli({"--tiefe", "48", "brief.txt"}, options).status, 2);
    // Only brief.zlt was added; the failing runs wrote nothing.
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

// ---------------------------------------------------------------------------
// -e and -d decide the direction whatever the name says

TEST(CliDirection, DecryptsAnUpperCaseName)
{
    TempDir dir;
    WriteFile(dir / "BRIEF.ZLT", ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    // Without -d, the upper-case ".ZLT" is not taken as a zlt name: the file is encrypted to
    // BRIEF.zlt, though it holds a zlt file.
    const RunResult byName = RunCli({"BRIEF.ZLT"}, InFolder(dir));
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.err, "zeltra-cli: Verschlüsselt: BRIEF.ZLT -> BRIEF.zlt\n");

    for (const char* option : {"-d", "--entschluesseln"}) {
        // --ersetzen, because the first pass of the loop makes BRIEF.txt and the second must
        // replace it.
        const RunResult result = RunCli({option, "--ersetzen", "BRIEF.ZLT"}, InFolder(dir));
        ASSERT_EQ(result.status, 0) << result.err;
        // The target joins the stem BRIEF with "txt", the extension of "brief.txt", the name the
        // file was made for.
        EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: BRIEF.ZLT -> BRIEF.txt\n");
        EXPECT_EQ(ReadFile(dir / "BRIEF.txt"), "Inhalt");
    }
}

TEST(CliDirection, EncryptsAZltNameAndBatchesFollow)
{
    TempDir dir;
    WriteFile(dir / "daten.zlt", "kein Kopf");
    // --verschluesseln encrypts daten.zlt, although its name ends in .zlt and its content "kein
    // Kopf" is no zlt file.
    const RunResult result = RunCli({"--verschluesseln", "daten.zlt", "doppelt.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    // The output matches ExpectedZlt for the name daten.zlt, so "zlt" is kept as the extension to
    // restore.
    EXPECT_EQ(ReadFile(dir / "doppelt.zlt"), ExpectedZlt("daten.zlt", "kein Kopf", DefaultKey()));

    WriteFile(dir / "A.ZLT", ExpectedZlt("a.txt", "eins", DefaultKey()));
    WriteFile(dir / "B.ZLT", ExpectedZlt("b.odt", "zwei", DefaultKey()));
    // -d applies to every file of the batch: both upper-case names are decrypted, each to the
    // extension it was made with, txt and odt.
    const RunResult batch = RunCli({"-d", "--mehrere", "A.ZLT", "B.ZLT"}, InFolder(dir));
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(ReadFile(dir / "A.txt"), "eins");
    EXPECT_EQ(ReadFile(dir / "B.odt"), "zwei");
    // The summary is the last line on standard error: 2 decrypted, 0 encrypted, 0 errors.
    EXPECT_EQ(LastLine(batch.err), "zeltra-cli: 2 entschlüsselt, 0 verschlüsselt, 0 Fehler");
}

// ---------------------------------------------------------------------------
// -q: nothing but errors

TEST(CliQuiet, OnlyErrorsOnStandardError)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "zweite.txt", "mehr");
    // Three spellings of quiet; the second and third replace the brief.zlt made by the first, and
    // the third also encrypts zweite.txt as a batch.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-q", "brief.txt"},
                                                 {"--leise", "--ersetzen", "brief.txt"},
                                                 {"--quiet", "--ersetzen", "--mehrere", "brief.txt", "zweite.txt"}}) {
        const RunResult result = RunCli(args, InFolder(dir));
        EXPECT_EQ(result.status, 0) << result.err;
        // Nothing on standard error: neither a line per file nor a batch summary.
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(ReadFile(dir / "zweite.zlt"), ExpectedZlt("zweite.txt", "mehr", DefaultKey()));

    // brief.zlt exists from the runs above; fehlt.txt does not, so the batch ends with status 3.
    const RunResult failed = RunCli({"-q", "--mehrere", "brief.zlt", "fehlt.txt"}, InFolder(dir));
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("zeltra-cli: Die Quelldatei „fehlt.txt“ wurde nicht gefunden"), std::string::npos)
        << failed.err;
    // Quiet keeps the error but drops the success line and the summary line, which would end in
    // "Fehler".
    EXPECT_EQ(failed.err.find("Entschlüsselt"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find("Fehler\n"), std::string::npos) << failed.err;
}

// ---------------------------------------------------------------------------
// A value of the key setting never appears on standard error, however the
// option is spelt: grouped with other short options, alone, with "=", as the
// next argument, abbreviated, by an older name or an umlaut spelling. Each
// run fails after the value is read, so that a message is printed: with a
// value the option takes, at the missing source; with one it refuses, at the
// option itself.

struct SecretOption {
    // The option whose value is secret, looked up in the option table through OptionRow.
    zeltra::cli::OptionId id;
    const char* taken;   // a value the option takes
    const char* refused; // one it refuses
};

// The values of the key setting, the test's own list, so that an option
// whose row lost its mark is still walked.
const SecretOption SECRET_OPTIONS[] = {
    {zeltra::cli::OptionId::Walzenstellung, "QXJZVY", "QXJZVYW"},
    {zeltra::cli::OptionId::Walzennummern, "271828", "27182x"},
};

// Every spelling of an option with its value.
std::vector<std::vector<std::string>> Spellings(const zeltra::cli::OptionEntry& entry, const std::string& value)
{
    std::vector<std::vector<std::string>> spellings;
    if (entry.shortForm != 0) {
        const std::string shortName = std::string("-") + entry.shortForm;
        // Grouped behind -q, attached, and as the next argument; with short form c and value V
        // these are "-qcV", "-cV", and "-c" "V".
        spellings.push_back({"-q" + std::string(1, entry.shortForm) + value});
        spellings.push_back({shortName + value});
        spellings.push_back({shortName, value});
    }
    // The full name, the name less its last character as an abbreviation, then every alias. An
    // option with a short form and no alias gets 3 + 2 × 2 = 7 spellings.
    std::vector<std::string> names{entry.name, entry.name.substr(0, entry.name.size() - 1)};
    names.insert(names.end(), entry.aliases.begin(), entry.aliases.end());
    for (const std::string& name : names) {
        // Each name with "=" and with the value as the following argument.
        spellings.push_back({"--" + name + "=" + value});
        spellings.push_back({"--" + name, value});
    }
    return spellings;
}

TEST(CliSecretValue, NeverOnStandardErrorInAnySpelling)
{
    // Every row marked secretValue must appear in SECRET_OPTIONS; a secret option missing from the
    // test's list fails here before any run.
    std::set<zeltra::cli::OptionId> walked;
    for (const SecretOption& secret : SECRET_OPTIONS) {
        walked.insert(secret.id);
    }
    for (const zeltra::cli::OptionEntry& entry : zeltra::cli::OptionTable()) {
        if (entry.secretValue) {
            ASSERT_EQ(walked.count(entry.id), 1u) << "--" << entry.name << " is secret but not walked here";
        }
    }
    TempDir dir;
    for (const SecretOption& secret : SECRET_OPTIONS) {
        const zeltra::cli::OptionEntry& entry = zeltra::cli::OptionRow(secret.id);
        // The accepted value lets parsing pass, so the run fails at the missing fehlt.txt with
        // status 3; the refused value fails at the option with status 2. Either way a message is
        // printed, and it must not contain the value.
        for (const auto& [value, status] : {std::pair<std::string, int>{secret.taken, 3}, {secret.refused, 2}}) {
            for (const std::vector<std::string>& spelling : Spellings(entry, value)) {
                const std::vector<std::string> args = Concat(spelling, {"fehlt.txt"});
                // Names the argument list in any failure, so the spellings can be told apart.
                SCOPED_TRACE(testing::PrintToString(args));
                const RunResult result = RunCli(args, InFolder(dir));
                EXPECT_EQ(result.status, status) << result.err;
                EXPECT_NE(result.err, "");
                EXPECT_FALSE(Contains(result.err, value)) << result.err;
            }
        }
    }
    // The folder stays empty: no run made a file.
    EXPECT_EQ(dir.listing(), "");
}

// ---------------------------------------------------------------------------
// One rule for the exit status, as --help and the manual give it: 0 done,
// 1 wrong key setting, 2 usage error or unusable key input or setting file,
// 3 a file that cannot be read or written or was not replaced. The statuses
// of the signals (128 + n) are CliSignal's.

struct ExitStatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
};

class CliExitStatus : public testing::TestWithParam<ExitStatusCase> {};

TEST_P(CliExitStatus, OneRuleForEveryKindOfEnd)
{
    const ExitStatusCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    // Made with QWERTZ, ZEROS and "anders", a key setting the runs do not give, so decrypting it
    // must end as a wrong key setting, status 1.
    WriteFile(dir / "fremd.zlt", ExpectedZlt("fremd.txt", "x", KeyFor(QWERTZ, ZEROS, "anders")));
    WriteFile(dir / "vorhanden.zlt", "schon da");
    WriteFile(dir / "leer.txt", "");
    // The key line holds 0xFC, which is no UTF-8; the file is refused with status 2.
    WriteFile(dir / "latin1.txt", "walzenstellung=QWERTZ\nwalzennummern=314159\nschluessel=gr\xFCn\n");
    WriteFile(dir / "kyrillisch.txt", "ключ");
    // Two valid lines and an unknown key "farbe", which must be refused as a line of the setting
    // file.
    WriteFile(dir / "farbe.txt", "walzenstellung=QWERTZ\nwalzennummern=314159\nfarbe=blau\n");
    WriteFile(dir / "lang.txt", std::string(zeltra::MAX_KEY_TEXT_LENGTH + 1, 'k'));
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, c.status) << result.err;
    // A message on standard error whenever the status is not 0, and none when it is.
    EXPECT_EQ(result.err.empty(), c.status == 0) << result.err;
}

// Status 2 covers key and setting input as well as the command line. Status 3 is kept for files to
// read or write: a missing source, a target that exists and is not replaced, a target folder that
// is missing.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliExitStatus,
    testing::Values(ExitStatusCase{"Done", {"-q", "brief.txt"}, 0}, ExitStatusCase{"WrongKeySetting", {"fremd.zlt"}, 1},
                    ExitStatusCase{"UnknownOption", {"--farbe", "brief.txt"}, 2},
                    ExitStatusCase{"RotorDigitsNotSix", {"-n", "31415g", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileMissing", {"-s", "fehlt.txt", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileEmpty", {"-s", "leer.txt", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileWithForeignCharacters", {"-s", "kyrillisch.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileMissing", {"-E", "fehlt.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileEmpty", {"-E", "leer.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileNotUtf8", {"-E", "latin1.txt", "brief.txt"}, 2},
                    // Every other kind of usage failure: a refused line of the
                    // setting file, a key text too long, nobody to ask for the
                    // key, options that exclude each other, a rotor letter the
                    // code page lacks, no source.
                    ExitStatusCase{"SettingFileLineRefused", {"-E", "farbe.txt", "brief.txt"}, 2},
                    ExitStatusCase{"KeyTextTooLong", {"-s", "lang.txt", "brief.txt"}, 2},
                    ExitStatusCase{"NoTerminalToAsk", {"-a", "brief.txt"}, 2},
                    ExitStatusCase{"OptionsExcludeEachOther", {"-e", "-d", "brief.txt"}, 2},
                    ExitStatusCase{"RotorLetterOutsideTheCodePage", {"-w", "ЖBCDEF", "brief.txt"}, 2},
                    ExitStatusCase{"NoSource", {}, 2}, ExitStatusCase{"SourceMissing", {"fehlt.txt"}, 3},
                    ExitStatusCase{"TargetNotReplaced", {"brief.txt", "vorhanden.zlt"}, 3},
                    ExitStatusCase{"TargetFolderMissing", {"brief.txt", "fehlt/brief.zlt"}, 3}),
    CaseName<ExitStatusCase>);

TEST(CliExitStatus, HelpListsEveryStatus)
{
    const RunResult help = RunCli({"--help"});
    // 129, 130, 131 and 143 are 128 plus the Linux numbers of SIGHUP, SIGINT, SIGQUIT and SIGTERM.
    for (const char* line : {"  0    fertig", "  1    Schlüsseleinstellung falsch",
                             "  2    falscher Aufruf, unbrauchbare Schlüsseleingabe oder Einstellungsdatei",
                             "  3    Datei nicht lesbar, nicht schreibbar oder nicht ersetzt", "  129  ", "  130  ",
                             "  131  ", "  143  "}) {
        // Prefixed with "\n", so each status must begin a line of the help.
        EXPECT_TRUE(Contains(help.out, std::string("\n") + line)) << line << "\n" << help.out;
    }
}

// ---------------------------------------------------------------------------
// Every option with "ue" in its name is understood with "ü" too, and the
// messages name an option as it was typed

struct AliasCase {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> same;
};

class CliAliases : public testing::TestWithParam<AliasCase> {};

TEST_P(CliAliases, UmlautSpellingDoesWhatTheOwnNameDoes)
{
    const AliasCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "schluessel.txt", "geheim");
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt", KeyFor(RAVOLK, PI_DIGITS, "geheim"));
    RunOptions options = InFolder(dir);
    // -n 314159 and the key file holding "geheim" match the key alt.zlt was made with, so the
    // decrypting and checking cases can succeed.
    const RunResult typed = RunCli(Concat({"-n", "314159"}, c.typed), options);
    const std::string typedListing = dir.listing();
    // Read before the cleanup below, which the second run needs.
    const std::string typedZlt = fs::exists(dir / "brief.zlt") ? ReadFile(dir / "brief.zlt") : "";
    // Removes what the first run may have made, the encryption's brief.zlt and the decryption's
    // alt.txt, so the second run does not meet an existing target.
    fs::remove(dir / "brief.zlt");
    fs::remove(dir / "alt.txt");
    const RunResult same = RunCli(Concat({"-n", "314159"}, c.same), options);
    // Same status, same standard output, same folder listing and same brief.zlt: the two spellings
    // must not differ in effect.
    EXPECT_EQ(typed.status, same.status) << typed.err;
    EXPECT_EQ(typed.out, same.out);
    EXPECT_EQ(typedListing, dir.listing());
    // An absent brief.zlt reads as "", so two runs that both made none compare equal.
    EXPECT_TRUE(typedZlt == (fs::exists(dir / "brief.zlt") ? ReadFile(dir / "brief.zlt") : ""));
}

// UmlautAbbreviated shortens the umlaut spelling to "--schlüsselt", which must act as -t.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliAliases,
    testing::Values(
        AliasCase{
            "Check", {"--prüfen", "-s", "schluessel.txt", "alt.zlt"}, {"--pruefen", "-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"KeyFile", {"--schlüssel-datei", "schluessel.txt", "alt.zlt"}, {"-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"Depth", {"--schlüsseltiefe", "16", "brief.txt"}, {"-t", "16", "brief.txt"}},
        AliasCase{"Encrypt",
                  {"--verschlüsseln", "-s", "schluessel.txt", "alt.zlt", "brief.zlt"},
                  {"-e", "-s", "schluessel.txt", "alt.zlt", "brief.zlt"}},
        AliasCase{"Decrypt",
                  {"--entschlüsseln", "-s", "schluessel.txt", "alt.zlt"},
                  {"-d", "-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"PrintKeyText", {"--schlüssel"}, {"--schluessel"}},
        AliasCase{"UmlautAbbreviated", {"--schlüsselt", "16", "brief.txt"}, {"-t", "16", "brief.txt"}}),
    CaseName<AliasCase>);

// ---------------------------------------------------------------------------
// Every kind of message zeltra-cli writes: headed by its name, in the agreed
// German form (no bracket after a full stop, typographic quotes, German
// system texts even in an English locale, grouped numbers)

TEST(CliMessageForm, EveryMessageHeadedAndInTheAgreedForm)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "kurz.zlt", "txt");
    WriteFile(dir / "lang.txt", std::string(zeltra::MAX_KEY_TEXT_LENGTH + 1, 'k'));
    WriteFile(dir / "leer.txt", "");
    WriteFile(dir / "kyrillisch.txt", "ключ");
    WriteFile(dir / "latin1.txt", "Schl\xFCssel");
    WriteFile(dir / "fremd.zlt", ExpectedZlt("fremd.txt", "x", KeyFor(QWERTZ, ZEROS, "anders")));
    WriteFile(dir / "e1.txt", "walze=QWERTZ\nnummer=314159\nfarbe=rot\n");
    WriteFile(dir / "e2.txt", "walze QWERTZ\n");
    WriteFile(dir / "e3.txt", "nummer=314159\n");
    WriteFile(dir / "e4.txt", "walze=QWERTZ\nnummer=314159\nwalze=ABCDEF\n");
    WriteFile(dir / "e5.txt", "walze=QWERT\nnummer=314159\n");
    fs::create_directory(dir / "ordner");
    // Each run fails in its own way: errors of the command line, unusable key and setting files,
    // missing files, folders in place of files, and a batch and a check with several faults.
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--farbe"},
        {"-k"},
        {"--walzen", "A"},
        {"--ersetzen=ja", "brief.txt"},
        {"brief.txt", "-w"},
        {"-w", "ABC", "brief.txt"},
        {"-w", "\xC4\xD6\xDC\xE4\xF6\xFC", "brief.txt"},
        {"-t", "48", "brief.txt"},
        {"-e", "-d", "brief.txt"},
        {"--endung", "jpeg", "-"},
        {"-d", "--endung", "a", "brief.txt"},
        {"--schluessel", "brief.txt"},
        {"--schluessel", "--pruefen"},
        {"--schluessel", "-s", "lang.txt"},
        {"--schluessel", "--mehrere"},
        {"--pruefen", "--ziel-ordner", "ordner", "brief.txt"},
        {"-a", "-s", "lang.txt", "brief.txt"},
        {"-s", "-", "-"},
        {"--mehrere", "-"},
        {"brief.txt", "a", "b"},
        {""},
        {"--ziel-ordner", "", "brief.txt"},
        {"--ziel-ordner", "fehlt", "brief.txt"},
        {"--ziel-ordner", "brief.txt", "brief.txt"},
        {"--ziel-ordner", "ordner", "brief.txt", "x.zlt"},
        {"-s", "lang.txt", "brief.txt"},
        {"-s", "leer.txt", "brief.txt"},
        {"-s", "kyrillisch.txt", "brief.txt"},
        {"-s", "latin1.txt", "brief.txt"},
        {"-s", "fehlt.txt", "brief.txt"},
        {"-s", "ordner", "brief.txt"},
        {"-a", "brief.txt"},
        {"-E", "fehlt.txt", "brief.txt"},
        {"-E", "e1.txt", "brief.txt"},
        {"-E", "e2.txt", "brief.txt"},
        {"-E", "e3.txt", "brief.txt"},
        {"-E", "e4.txt", "brief.txt"},
        {"-E", "e5.txt", "brief.txt"},
        {"-n", "31415g", "brief.txt"},
        {"-datei.txt"},
        {"--schlüssel", "brief.txt"},
        {"-E", "e1.txt", "-w", "QWERTZ", "brief.txt"},
        {"-E", "e1.txt", "-n", "314159", "brief.txt"},
        {"-E", "-", "-s", "-", "brief.txt"},
        {"fehlt.txt"},
        {"ordner"},
        {"kurz.zlt", "ordner/k.txt"},
        {"fremd.zlt"},
        {"--mehrere", "fremd.zlt", "fehlt.txt", "kurz.zlt"},
        {"--pruefen", "fremd.zlt", "fehlt.txt", "kurz.zlt", "brief.txt"},
        {"brief.txt", "brief.txt"},
        {"brief.txt", "fehlt/brief.zlt"},
        {"brief.txt", "ordner"},
        {"-d", "brief.txt", "ordner/b.txt"},
    };
    RunOptions english = InFolder(dir);
    setenv("LC_ALL", "C.UTF-8", 1); // the C library's own texts in English, where any appear
    for (const std::vector<std::string>& args : runs) {
        const RunResult result = RunCli(args, english);
        // Each argument is bracketed, so an empty argument shows as "[]" in a failure.
        std::string trace;
        for (const std::string& arg : args) {
            trace += "[" + arg + "] ";
        }
        SCOPED_TRACE(trace);
        // Every run in the list must fail.
        EXPECT_NE(result.status, 0);
        ASSERT_FALSE(result.err.empty());
        // rfind at 0: standard error must begin with "zeltra-cli: ".
        EXPECT_EQ(result.err.rfind("zeltra-cli: ", 0), 0u) << result.err;
        // The test takes an empty result from MessageFormProblem as the agreed form; anything else
        // is shown with the message.
        EXPECT_EQ(zeltra::test::MessageFormProblem(result.err), "") << result.err;
    }
    // Removes LC_ALL again, so later tests run without it.
    unsetenv("LC_ALL");
}

} // namespace
