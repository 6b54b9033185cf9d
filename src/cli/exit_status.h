// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "transform/transform_error.h"

namespace zeltra::cli {

// Why zeltra-cli stops. Every reason has exactly one exit status, given by
// ExitStatus; nothing else in the program chooses a status.
enum class Failure {
    None,        // done
    WrongKey,    // check value of the key setting differs
    Usage,       // wrong arguments or an unusable key setting
    File,        // a file could not be read or written
    Interrupted, // SIGINT, SIGTERM, SIGHUP or SIGQUIT during the transform
};

// 0 done, 1 wrong key, 2 wrong usage, 3 file problem, 128 + signal when
// interrupted (130 for SIGINT, 143 for SIGTERM): what a shell shows, since an
// interrupted run ends by its signal (EndBySignal) and returns this only
// should raising the signal fail.
int ExitStatus(Failure failure, int signal = 0);

// How a step of the program ended: the reason and the German message for
// standard error (empty when there is nothing to say).
struct Outcome {
    Failure failure = Failure::None;
    std::string message;
    int signal = 0; // the signal, when interrupted

    bool ok() const { return failure == Failure::None; }
};

// The reason that a failed transform stands for.
Failure FailureOf(TransformError error);

} // namespace zeltra::cli
