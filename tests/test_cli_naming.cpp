// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli at the end of a run, with a file layer whose hooks change the
// world at a chosen step: a file that appears under the target name, a
// signal during the final sync or right at the naming, leftovers of killed
// runs. Each run is the program's own code (RunCli) in a child process of
// its own, so that it may end by its signal as the program does; its
// standard error goes to a file, standard input is /dev/null (no terminal,
// nobody to ask).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app.h"
#include "failing_file_system.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace zeltra {
namespace {

using test::FailingFileSystem;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Step = FailingFileSystem::Step;
namespace fs = std::filesystem;

const std::string kAppeared = "Ein Brief, gespeichert während des Laufs.";

struct Ended {
    int status = -1; // exit status; 1000 + signal when it ended by one
    std::string err;
};

// Runs zeltra-cli's code with args in folder, through files, in a child
// process; arrange sets up files' hooks there. The runs use rotor digits of
// their own, so that no warning about the well-known key setting comes
// before what the tests look at.
// A step of the file layer that fails as the system would.
struct Fault {
    Step step = Step::None;
    int nth = 0; // which call of that step, from 1
    int error = 0;
};

// A file system that ignores case (FAT, exFAT, NTFS), played on one that
// does not: a path's last name is looked at in small letters, so that
// "A.txt" is the file a.txt, and folders say that they fold. Only the looks
// that judge what a file is fold; files are written under their names.
class FoldingFileSystem final : public FailingFileSystem {
public:
    FoldingFileSystem(Step step, int nth, int error) : FailingFileSystem(step, nth, error) {}

    bool FoldsCase(const Descriptor&) override { return true; }
    std::error_code Inspect(const std::string& path, PathStatus& status) override
    {
        return FailingFileSystem::Inspect(Folded(path), status);
    }
    std::error_code IdentifySource(const std::string& path, FileIdentity& identity) override
    {
        return FailingFileSystem::IdentifySource(Folded(path), identity);
    }
    std::error_code RegularFileSize(const std::string& path, std::uint64_t& size) override
    {
        return FailingFileSystem::RegularFileSize(Folded(path), size);
    }
    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override
    {
        return FailingFileSystem::OpenSource(Folded(path), file, status);
    }

private:
    static std::string Folded(const std::string& path)
    {
        const fs::path p(path);
        return (p.parent_path() / CaseFolded(p.filename().string())).string();
    }
};

Ended RunInChild(const TempDir& folder, const std::vector<std::string>& args,
                 const std::function<void(FailingFileSystem&)>& arrange, const Fault& fault = {},
                 bool foldsCase = false)
{
    const std::string errPath = folder / "stderr.log";
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
            ::chdir(folder.path().c_str()) != 0) {
            ::_exit(127);
        }
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            std::signal(signal, SIG_DFL);
        }
        std::vector<std::string> all{"zeltra-cli", "-n", "271828"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        FailingFileSystem plain(fault.step, fault.nth, fault.error);
        FoldingFileSystem folding(fault.step, fault.nth, fault.error);
        FailingFileSystem& files = foldsCase ? folding : plain;
        arrange(files);
        ::_exit(cli::RunCli(static_cast<int>(all.size()), argv.data(), files));
    }
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    Ended ended;
    ended.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
    ended.err = ReadFile(errPath);
    fs::remove(errPath);
    return ended;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A file saved under the target name while the run works: with nobody to
// ask (no terminal) it is kept, with status 3; --ersetzen replaces it.
TEST(CliNamingTest, TargetAppearingIsKeptWithoutATerminal)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Step when;
        int status;
        bool replaced;
    };
    const Case cases[] = {
        {"before the final sync", {"brief.txt"}, Step::Sync, 3, false},
        {"right before the naming", {"brief.txt"}, Step::Rename, 3, false},
        {"--mehrere", {"--mehrere", "brief.txt"}, Step::Sync, 3, false},
        {"--ersetzen", {"--ersetzen", "brief.txt"}, Step::Sync, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "brief.txt", PatternBytes(100000));
        const Ended ended = RunInChild(dir, c.args, [&](FailingFileSystem& files) {
            files.Before(c.when, [&] { WriteFile(dir / "brief.zlt", kAppeared); });
        });
        EXPECT_EQ(ended.status, c.status) << ended.err;
        EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
        if (c.replaced) {
            EXPECT_EQ(fs::file_size(dir / "brief.zlt"), 100000U + 13U);
        } else {
            EXPECT_EQ(ReadFile(dir / "brief.zlt"), kAppeared);
            EXPECT_TRUE(Contains(ended.err, "„brief.zlt“ existiert bereits und wurde nicht ersetzt.")) << ended.err;
        }
    }
}

// A signal during the final sync stops the run: no target, the program ends
// by the signal. One that comes right before the rename or after it leaves
// the complete result, and still ends the program by the signal; so in a
// run of many files, which does no further file.
TEST(CliNamingTest, SignalBeforeTheNamingStopsAfterItEndsWithTheResult)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Step when;
        int signal;
        std::string listing;
        const char* said;
    };
    const Case cases[] = {
        {"during the final sync", {"brief.txt"}, Step::Sync, SIGINT, "brief.txt notiz.txt", "Abgebrochen (Strg+C). "},
        {"right before the rename",
         {"brief.txt"},
         Step::Rename,
         SIGTERM,
         "brief.txt brief.zlt notiz.txt",
         "Beendet (SIGTERM, vom System oder einem anderen Programm), als die Zieldatei „brief.zlt“ schon vollständig "
         "gespeichert war; sie bleibt."},
        {"after the rename",
         {"brief.txt"},
         Step::SyncFolder,
         SIGHUP,
         "brief.txt brief.zlt notiz.txt",
         "Beendet (SIGHUP, das Terminal wurde geschlossen), als die Zieldatei „brief.zlt“ schon vollständig "
         "gespeichert war; sie bleibt."},
        {"--mehrere, during the final sync",
         {"--mehrere", "brief.txt", "notiz.txt"},
         Step::Sync,
         SIGINT,
         "brief.txt notiz.txt",
         "zeltra-cli: 0 entschlüsselt, 0 verschlüsselt, 0 Fehler, 2 nicht bearbeitet (abgebrochen)\n"},
        {"--mehrere, at the first naming",
         {"--mehrere", "brief.txt", "notiz.txt"},
         Step::Rename,
         SIGINT,
         "brief.txt brief.zlt notiz.txt",
         "zeltra-cli: Abgebrochen (Strg+C).\nzeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 0 Fehler, 1 nicht "
         "bearbeitet "
         "(abgebrochen)\n"},
        {"--mehrere, at the last naming",
         {"--mehrere", "brief.txt"},
         Step::Rename,
         SIGTERM,
         "brief.txt brief.zlt notiz.txt",
         "zeltra-cli: Beendet (SIGTERM, vom System oder einem anderen Programm).\nzeltra-cli: 0 entschlüsselt, 1 "
         "verschlüsselt, 0 Fehler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "brief.txt", PatternBytes(100000));
        WriteFile(dir / "notiz.txt", "Eine Notiz.");
        const Ended ended = RunInChild(
            dir, c.args, [&](FailingFileSystem& files) { files.Before(c.when, [&] { ::raise(c.signal); }); });
        EXPECT_EQ(ended.status, 1000 + c.signal) << ended.err;
        EXPECT_EQ(dir.listing(), c.listing);
        EXPECT_TRUE(Contains(ended.err, c.said)) << ended.err;
        if (fs::exists(dir / "brief.zlt")) {
            EXPECT_EQ(fs::file_size(dir / "brief.zlt"), 100000U + 13U);
        }
    }
}

// A folder that cannot be synced after the naming: the result is in place,
// but its name may not be on the disk, so the run fails with status 3 (a
// file that was not written as asked), alone and in a run of several.
TEST(CliNamingTest, FolderSyncFailureEndsWithStatus3)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"brief.txt"}, std::vector<std::string>{"--mehrere", "brief.txt"}}) {
        SCOPED_TRACE(args.front());
        TempDir dir;
        WriteFile(dir / "brief.txt", PatternBytes(1000));
        const Ended ended = RunInChild(
            dir, args, [](FailingFileSystem&) {}, Fault{Step::SyncFolder, 1, EIO});
        EXPECT_EQ(ended.status, 3) << ended.err;
        EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
        EXPECT_TRUE(Contains(ended.err, "„brief.zlt“ wurde gespeichert, aber ihr Ordner konnte nicht")) << ended.err;
    }
}

// Leftovers of killed runs are removed before the run writes, in one line
// unless -q; a young one stays.
TEST(CliNamingTest, LeftoversAreRemovedInOneLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool old;
        const char* said; // nullptr: nothing about leftovers
    };
    const Case cases[] = {
        {"two old ones", {"brief.txt"}, true, "zeltra-cli: 2 Reste abgebrochener Läufe entfernt (3 MB)\n"},
        {"--mehrere", {"--mehrere", "brief.txt"}, true, "zeltra-cli: 2 Reste abgebrochener Läufe entfernt (3 MB)\n"},
        {"-q", {"-q", "brief.txt"}, true, nullptr},
        {"young ones", {"brief.txt"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "brief.txt", "Ein Brief.");
        for (const char* name : {".zeltra-abcdefgh.tmp", ".zeltra-12345678.tmp"}) {
            WriteFile(dir / name, {});
            fs::resize_file(dir / name, 1500000);
        }
        const Ended ended = RunInChild(dir, c.args, [&](FailingFileSystem& files) {
            if (c.old) {
                files.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
            }
        });
        EXPECT_EQ(ended.status, 0) << ended.err;
        EXPECT_EQ(Contains(ended.err, "Rest"), c.said != nullptr) << ended.err;
        if (c.said != nullptr) {
            EXPECT_EQ(ended.err.substr(0, ended.err.find('\n') + 1), c.said);
        }
        EXPECT_EQ(dir.listing(),
                  c.old ? "brief.txt brief.zlt" : ".zeltra-12345678.tmp .zeltra-abcdefgh.tmp brief.txt brief.zlt");
    }
}

// On a medium that ignores case, a.txt and A.txt are one file: a batch
// whose target is another source under another spelling never replaces it,
// with or without --ersetzen, and two targets that the folder takes for one
// name are one target. Judged by what the files are, with the messages of
// the same refusals by name.
TEST(CliNamingTest, TargetsAreJudgedAsTheMediumFoldsTheirNames)
{
    const std::string thesis = "Die einzige Fassung der Arbeit.";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "--ersetzen" : "without --ersetzen");
        TempDir dir;
        WriteFile(dir / "a.txt", thesis);
        WriteFile(dir / "alt.txt", "Ein alter Brief.");
        std::vector<std::string> args{"-q", "alt.txt", "a.zlt"};
        ASSERT_EQ(RunInChild(dir, args, [](FailingFileSystem&) {}).status, 0);
        fs::remove(dir / "alt.txt");
        const std::string letter = ReadFile(dir / "a.zlt");
        args = {"--mehrere", "a.zlt", "A.txt"};
        if (replace) {
            args.insert(args.begin(), "--ersetzen");
        }
        const Ended ended = RunInChild(
            dir, args, [](FailingFileSystem&) {}, {}, true);
        EXPECT_EQ(ended.status, 3) << ended.err;
        EXPECT_TRUE(Contains(ended.err, "„a.zlt“ wird übersprungen: ihr Ziel „a.txt“ ist die Quelldatei „A.txt“"))
            << ended.err;
        EXPECT_TRUE(Contains(ended.err, "„A.txt“ wird übersprungen: ihr Ziel „A.zlt“ ist die Quelldatei „a.zlt“"))
            << ended.err;
        EXPECT_EQ(ReadFile(dir / "a.txt"), thesis);
        EXPECT_EQ(ReadFile(dir / "a.zlt"), letter);
        EXPECT_EQ(dir.listing(), "a.txt a.zlt");
    }
    for (const bool folds : {true, false}) {
        SCOPED_TRACE(folds ? "a folder that folds" : "a folder that keeps case");
        TempDir dir;
        for (const char* folder : {"x", "y", "z"}) {
            fs::create_directory(dir / folder);
        }
        // Under a folding stand-in the file is stored as its name folds.
        WriteFile(dir / (folds ? "x/brief.txt" : "x/Brief.txt"), "Erster Brief.");
        WriteFile(dir / "y/brief.txt", "Zweiter Brief.");
        const Ended ended = RunInChild(
            dir, {"--mehrere", "--ziel-ordner", "z", "x/Brief.txt", "y/brief.txt"}, [](FailingFileSystem&) {}, {},
            folds);
        EXPECT_EQ(ended.status, folds ? 3 : 0) << ended.err;
        EXPECT_EQ(Contains(ended.err, "ihr Ziel „z/brief.zlt“ ist schon das Ziel von „x/Brief.txt“"), folds)
            << ended.err;
        EXPECT_EQ(TempDir::ListingOf(dir / "z"), folds ? "Brief.zlt" : "Brief.zlt brief.zlt");
    }
    // One file named twice in one run, in two spellings, is refused as the
    // same file, even where the medium gives each spelling its own inode.
    TempDir dir;
    WriteFile(dir / "a.txt", thesis);
    const Ended same = RunInChild(
        dir, {"--ersetzen", "a.txt", "A.txt"}, [](FailingFileSystem&) {}, {}, true);
    EXPECT_EQ(same.status, 3) << same.err;
    EXPECT_TRUE(Contains(same.err, "Quelldatei und Zieldatei sind dieselbe Datei")) << same.err;
    EXPECT_EQ(dir.listing(), "a.txt");
    EXPECT_EQ(ReadFile(dir / "a.txt"), thesis);
}

// A USB stick's file system (FAT, exFAT, NTFS) refuses "?" and its kind in
// names, and Linux reports that as a missing file although the folder is
// there: the message says that the name is not allowed on this medium and
// what helps, once, whichever way the name came about.
TEST(CliNamingTest, NameTheMediumRefusesIsToldAsSuch)
{
    const std::string refused = "kann auf diesem Datenträger nicht angelegt werden: Sein Dateisystem erlaubt das "
                                "Zeichen „?“ in Dateinamen nicht.";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {"a target named",
         {"brief.txt", "aus/x.a?b"},
         "zeltra-cli: Die Zieldatei „aus/x.a?b“ " + refused + " Geben Sie als ZIEL einen anderen Namen an.\n"},
        {"the extension of the header",
         {"frage.zlt"},
         "zeltra-cli: Die Zieldatei „frage.a?b“ " + refused + " Geben Sie als ZIEL einen anderen Namen an.\n"},
        {"--mehrere",
         {"--mehrere", "brief.txt", "frage.zlt"},
         "zeltra-cli: „frage.zlt“: Die Zieldatei „frage.a?b“ " + refused +
             " Schlüsseln Sie die Datei einzeln und geben Sie ein ZIEL mit einem anderen Namen an.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir / "aus");
        WriteFile(dir / "brief.txt", "Ein Brief.");
        const Ended encrypted =
            RunInChild(dir, {"-e", "--endung", "a?b", "brief.txt", "frage.zlt"}, [](FailingFileSystem&) {});
        ASSERT_EQ(encrypted.status, 0) << encrypted.err;
        // The first naming of a file fails as on such a medium; with
        // --mehrere that is the second file's.
        const int nth = c.args.front() == "--mehrere" ? 2 : 1;
        const Ended ended = RunInChild(dir, c.args, [](FailingFileSystem&) {}, {Step::Rename, nth, ENOENT});
        EXPECT_EQ(ended.status, 3) << ended.err;
        EXPECT_TRUE(Contains(ended.err, c.said)) << ended.err;
        EXPECT_FALSE(Contains(ended.err, "nicht gibt")) << ended.err;
    }
}

} // namespace
} // namespace zeltra
