// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window's start action on one file as a click on the start
// button does, with the real platform, and reports how long each run took
// and the longest gap between two turns of the event loop during the runs.
//
//   bench_window_run SOURCE [RUNS]
//
// The target is the one the window derives from SOURCE; it is removed before
// every run, so that no run asks before replacing it. Prints one line per
// run and a last line "median_s=… longest_gap_ms=… turns=…".

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "qt_clock.h"
#include "qt_message_boxes.h"
#include "qt_shell.h"
#include "qt_system_file_dialog.h"
#include "zeltra.h"

namespace {

// Times between two firings of a zero timer, which fires once at every turn
// of the event loop.
class TurnGaps {
public:
    TurnGaps()
    {
        timer_.setInterval(0);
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
    zeltra::Zeltra window(zeltra::Platform{messages, fileDialogs, shell, clock}, {source});
    window.show();
    auto* start = window.findChild<QPushButton*>(QStringLiteral("Start"));
    const std::string target = window.findChild<QLineEdit*>(QStringLiteral("ZielDatei"))->text().toStdString();

    TurnGaps gaps;
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove(target);
        QApplication::processEvents();
        QElapsedTimer run;
        gaps.Begin();
        run.start();
        start->click();
        seconds.push_back(static_cast<double>(run.nsecsElapsed()) / 1e9);
        gaps.End();
        if (!std::filesystem::exists(target)) {
            std::fprintf(stderr, "Lauf %d hat kein Ziel geschrieben\n", i + 1);
            return 1;
        }
        std::printf("run=%d seconds=%.4f\n", i + 1, seconds.back());
    }
    std::filesystem::remove(target);
    std::sort(seconds.begin(), seconds.end());
    std::printf("median_s=%.4f longest_gap_ms=%.1f turns=%ld\n", seconds[seconds.size() / 2], gaps.longestMs(),
                gaps.turns());
    return 0;
}
