// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "status/transform_error.h"

namespace zeltra::cli {

// Why zeltra-cli stops. Every reason has exactly one exit status, given by
// ExitStatus; nothing else in the program chooses a status.
enum class Failure {
    None,        // done
    WrongKey,    // check value of the key setting differs
    Usage,       // wrong arguments, an unusable key input or setting file
    File,        // a file could not be read or written, or was not replaced
    Interrupted, // SIGINT, SIGTERM, SIGHUP or SIGQUIT during the transform
};

// 0 done, 1 wrong key setting, 2 usage error or unusable key input or
// setting file, 3 a file that cannot be read or written or was not
// replaced, 128 + signal when interrupted (129 SIGHUP, 130 SIGINT, 131
// SIGQUIT, 143 SIGTERM): what a shell shows, since an interrupted run ends
// by its signal (EndBySignal) and returns this only should raising the
// signal fail.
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
