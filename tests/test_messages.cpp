// SPDX-License-Identifier: GPL-3.0-or-later
// Every message of the core, checked for the agreed German form: what
// happened and why in whole sentences, typographic quotes, German system
// texts, grouped numbers.
#include <cerrno>
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_text.h"
#include "message_form.h"
#include "status/transform_error.h"
#include "transform_messages.h"

namespace {

using zeltra::TransformError;

const std::vector<TransformError> ALL_ERRORS = {
    TransformError::WrongKey,
    TransformError::MissingRotorLetter,
    TransformError::KeyTextTooLong,
    TransformError::SourceMissing,
    TransformError::SourceNotRegular,
    TransformError::SourceUnreadable,
    TransformError::NotZltFile,
    TransformError::SameFile,
    TransformError::TargetNotRegular,
    TransformError::NotReplaced,
    TransformError::TargetNotWritable,
    TransformError::WriteFailed,
    TransformError::SourceChanged,
    TransformError::CommitFailed,
    TransformError::FolderSyncFailed,
    TransformError::Interrupted,
    TransformError::TargetNameNotAllowed,
};

// Every errno value the system knows, and one it does not.
std::vector<int> AllSystemErrors()
{
    std::vector<int> errors{0, 9999};
    for (int error = 1; error < 134; ++error) {
        errors.push_back(error);
    }
    return errors;
}

TEST(MessageForm, EveryTransformErrorWithEverySystemError)
{
    std::setlocale(LC_ALL, "C");
    for (const TransformError error : ALL_ERRORS) {
        for (const int systemError : AllSystemErrors()) {
            const std::string message = zeltra::DescribeError({error, systemError}, "/q/a.txt", "/z/a.zlt");
            SCOPED_TRACE(message);
            EXPECT_FALSE(message.empty());
            EXPECT_EQ(zeltra::test::MessageFormProblem(message), "");
            // One sentence or more, each ended; the window's fixed text alone
            // has no full stop.
            if (error != TransformError::WrongKey) {
                EXPECT_EQ(message.back(), '.');
            }
        }
    }
}

// The medium refuses a character of the target's name: the message names
// that character, also where the name is shown escaped, and never blames a
// missing file.
TEST(MessageForm, NameTheMediumRefuses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/m/x.a?b", "das Zeichen „?“"},
        {"/m/12:30.txt", "das Zeichen „:“"},
        {"/m/a\\\\b", "das Zeichen „\\“"},   // a backslash, shown as "\\"
        {"/m/a\\x0ab*c", "das Zeichen „*“"}, // "\x0a" is an escaped line end
        {"/m/zitat\"x\"", "das gerade Anführungszeichen"},
        {"/m/ordner:1/x.txt", "ein Zeichen dieses Namens"}, // only a folder's name has one
    };
    for (const auto& [target, character] : cases) {
        const std::string message =
            zeltra::DescribeError({TransformError::TargetNameNotAllowed, ENOENT}, "/q/a", target);
        EXPECT_NE(message.find("kann auf diesem Datenträger nicht angelegt werden: Sein Dateisystem erlaubt " +
                               std::string(character) + " in Dateinamen nicht."),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Wählen Sie einen anderen Namen für die Zieldatei."), std::string::npos) << message;
        EXPECT_EQ(message.find("nicht gibt"), std::string::npos) << message;
    }
}

// A run whose source is standard input or whose target is standard output:
// the message says so itself, in the message form, and never quotes a name
// that is not one. Standard output keeps what it got.
TEST(MessageForm, StandardStreamsAreNamedAsSuch)
{
    using zeltra::StreamEnds;
    struct StreamCase {
        TransformError error;
        int systemError;
        StreamEnds streams;
        const char* expected;
    };
    const StreamCase cases[] = {
        {TransformError::NotZltFile,
         0,
         {true, false},
         "Die Standardeingabe ist keine gültige zlt-Datei. Entschlüsseln lassen sich nur Dateien, die Zeltra "
         "verschlüsselt hat."},
        {TransformError::SourceUnreadable,
         EIO,
         {true, true},
         "Die Standardeingabe kann nicht gelesen werden, weil beim Lesen oder Schreiben des Datenträgers ein Fehler "
         "auftrat."},
        {TransformError::WriteFailed,
         ENOSPC,
         {false, true},
         "Die Standardausgabe konnte nicht vollständig geschrieben werden, weil auf dem Datenträger kein Platz mehr "
         "ist. Was die Standardausgabe bis dahin erhielt, ist unvollständig."},
        {TransformError::WriteFailed,
         ENOSPC,
         {true, false},
         "Die Zieldatei „/z/a.zlt“ konnte nicht vollständig geschrieben werden, weil auf dem Datenträger kein Platz "
         "mehr ist. Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert."},
        {TransformError::SourceChanged,
         0,
         {false, true},
         "Die Quelldatei „/q/a.txt“ wurde während der Schlüsselung verändert. Was die Standardausgabe bis dahin "
         "erhielt, ist unvollständig. Starten Sie die Schlüsselung erneut, wenn die Datei fertig ist."},
        {TransformError::Interrupted,
         0,
         {true, true},
         "Die Schlüsselung wurde abgebrochen. Was die Standardausgabe bis dahin erhielt, ist unvollständig."},
    };
    for (const StreamCase& c : cases) {
        const std::string message = zeltra::DescribeError({c.error, c.systemError}, "/q/a.txt", "/z/a.zlt", c.streams);
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(zeltra::test::MessageFormProblem(message), "") << message;
    }
}

TEST(MessageForm, SystemErrorsAreGerman)
{
    std::setlocale(LC_ALL, "C");
    for (const int systemError : AllSystemErrors()) {
        const std::string noun = zeltra::DescribeSystemError(systemError);
        const std::string clause = zeltra::DescribeSystemErrorClause(systemError);
        EXPECT_EQ(noun.empty(), systemError == 0);
        EXPECT_EQ(clause.rfind("weil ", 0) == 0, systemError != 0) << clause;
        EXPECT_EQ(zeltra::test::MessageFormProblem(noun), "") << noun;
        EXPECT_EQ(zeltra::test::MessageFormProblem(clause), "") << clause;
    }
    EXPECT_EQ(zeltra::DescribeSystemError(9999), "Systemfehler Nr. 9999");
    EXPECT_EQ(zeltra::DescribeSystemErrorClause(EACCES), "weil der Zugriff verweigert wurde");
}

TEST(MessageForm, KeyTextRefusals)
{
    for (const char* text : {"ключ", "Schlüssel 汉字", "ab\u009B31m", "\u200Fx"}) {
        const auto refusal = zeltra::KeyTextRefusal(text);
        ASSERT_TRUE(refusal.has_value()) << text;
        EXPECT_EQ(zeltra::test::MessageFormProblem(*refusal), "") << *refusal;
    }
    EXPECT_NE(zeltra::KeyTextRefusal("ключ")->find("das Zeichen „к“ (U+043A)"), std::string::npos);
    for (const bool masked : {false, true}) {
        const auto refusal = zeltra::RotorLettersRefusal("ЖBCDEF", masked);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(zeltra::test::MessageFormProblem(*refusal), "") << *refusal;
    }
}

TEST(MessageForm, TheCheckerFindsWhatItLooksFor)
{
    using zeltra::test::MessageFormProblem;
    EXPECT_NE(MessageFormProblem("Nicht gefunden. (Datei oder Ordner nicht gefunden)"), "");
    EXPECT_NE(MessageFormProblem("Die Datei \"a\" fehlt."), "");
    EXPECT_NE(MessageFormProblem("Fehler: Permission denied."), "");
    EXPECT_NE(MessageFormProblem("höchstens 32767 Zeichen"), "");
    EXPECT_EQ(MessageFormProblem("höchstens 32\u202F767 Zeichen, Zeichen U+6C49, Datei „a“."), "");
}

} // namespace
