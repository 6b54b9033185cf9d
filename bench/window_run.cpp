// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window's start action on one file as a click on the start
// button does, with the real platform, and reports how long each run took,
// the longest gap between two turns of the event loop during the runs, and
// how long after the target got its name the start action returned (by
// then the button has its caption back), and the processor time of the runs
// (all threads, user and system). The moment of the name is noted by the
// driver's own file layer.
//
//   bench_window_run SOURCE [RUNS]
//
// SOURCE is encrypted, or decrypted when its name ends in zlt. The target is
// the one the window derives from SOURCE; it is removed before every run,
// so that no run asks before replacing it. Prints one line per run and a
// last line "median_s=… longest_gap_ms=… turns=… longest_after_name_ms=…
// cpu_s=…" (cpu_s: the median processor time of a run).

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "io/posix_file_system.h"
#include "qt_clock.h"
#include "qt_message_boxes.h"
#include "qt_shell.h"
#include "qt_system_file_dialog.h"
#include "zeltra.h"

namespace {

// Times between two firings of a timer due every TICK_MS. A zero timer,
// which fires at every turn, would keep the window's thread busy on one of
// the cores that the run's own threads need, now that the run works on a
// thread of its own; a gap of 100 ms shows all the same.
class TurnGaps {
public:
    static constexpr int TICK_MS = 2;

    TurnGaps()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(TICK_MS);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }

    void Begin()
    {
        clock_.start();
        last_ = 0;
        timer_.start();
    }

    void End()
    {
        timer_.stop();
        longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
    }

    double longestMs() const { return static_cast<double>(longest_) / 1e6; }
    long turns() const { return turns_; }

private:
    void Turn()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        ++turns_;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    long turns_ = 0;
};

using Clock = std::chrono::steady_clock;

// The real file system, noting the moment the result of a run gets its
// name (a new name, or a rename over an old file).
class NamingWatch final : public zeltra::PosixFileSystem {
public:
    std::error_code NameNew(const zeltra::Descriptor& held, const zeltra::Descriptor& folder,
                            const std::string& tempName, const std::string& name) override
    {
        return Noted(PosixFileSystem::NameNew(held, folder, tempName, name));
    }

    std::error_code RenameAt(const zeltra::Descriptor& folder, const std::string& from, const std::string& to) override
    {
        return Noted(PosixFileSystem::RenameAt(folder, from, to));
    }

    void Forget() { named_.reset(); }
    const std::optional<Clock::time_point>& named() const { return named_; }

private:
    std::error_code Noted(const std::error_code& error)
    {
        if (!error) {
            named_ = Clock::now();
        }
        return error;
    }

    std::optional<Clock::time_point> named_;
};

// Processor time of the whole process so far, every thread, in seconds.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s QUELLE [LÄUFE]\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QApplication app(argc, argv);

    zeltra::QtMessageBoxes messages;
    zeltra::QtSystemFileDialog fileDialogs;
    zeltra::QtShell shell;
    zeltra::QtClock clock;
    NamingWatch files;
    zeltra::Zeltra window(zeltra::Platform{messages, fileDialogs, shell, clock, files}, {source});
    window.show();
    auto* start = window.findChild<QPushButton*>(QStringLiteral("Start"));
    // A decrypted file is not handed to the desktop: there is none here, and
    // the notice that it could not be opened would wait for a person.
    window.findChild<QCheckBox*>(QStringLiteral("Starten"))->setChecked(false);
    const std::string target = window.findChild<QLineEdit*>(QStringLiteral("ZielDatei"))->text().toStdString();

    TurnGaps gaps;
    std::vector<double> seconds;
    std::vector<double> cpu;
    double longestAfterName = 0;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove(target);
        QApplication::processEvents();
        files.Forget();
        gaps.Begin();
        const double cpuBefore = ProcessorSeconds();
        const auto begun = Clock::now();
        start->click();
        const auto returned = Clock::now();
        seconds.push_back(std::chrono::duration<double>(returned - begun).count());
        cpu.push_back(ProcessorSeconds() - cpuBefore);
        gaps.End();
        if (!std::filesystem::exists(target)) {
            std::fprintf(stderr, "Lauf %d hat kein Ziel geschrieben\n", i + 1);
            return 1;
        }
        if (!files.named()) {
            std::fprintf(stderr, "Lauf %d: das Ziel bekam keinen Namen\n", i + 1);
            return 1;
        }
        const double afterName = std::chrono::duration<double, std::milli>(returned - *files.named()).count();
        longestAfterName = std::max(longestAfterName, afterName);
        std::printf("run=%d seconds=%.4f after_name_ms=%.1f cpu_s=%.4f\n", i + 1, seconds.back(), afterName,
                    cpu.back());
    }
    std::filesystem::remove(target);
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("median_s=%.4f longest_gap_ms=%.1f turns=%ld longest_after_name_ms=%.1f cpu_s=%.4f\n",
                seconds[seconds.size() / 2], gaps.longestMs(), gaps.turns(), longestAfterName, cpu[cpu.size() / 2]);
    return 0;
}
