// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "transform/direction.h"

namespace zeltra {

// Called after every chunk with the payload bytes done and in all.
using ProgressFn = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Asked after every chunk; true stops the transform, which then cleans up
// and reports Interrupted.
using StopFn = std::function<bool()>;

// Called when something already exists under the target name: after the
// key check and before anything is written, and again right before the
// result gets its name when what is there by then is not what was agreed to
// (a file that appeared during the run, or one changed or replaced since
// the question). Returning false keeps it and ends the transform with
// NotReplaced. Without one, whatever is under the target name is replaced.
using ConfirmReplaceFn = std::function<bool(const std::string& target)>;

// Called once the run has begun: the key is right, an existing target may be
// replaced, and the payload comes next; with the direction and the payload
// length in bytes.
using BegunFn = std::function<void(Direction direction, std::uint64_t payloadLength)>;

// Called when the run removed leftovers of earlier runs from the target's
// folder before it began to write: how many files, and their bytes.
using LeftoversFn = std::function<void(std::size_t count, std::uint64_t bytes)>;

// What a front end hears of one transform run, and how it ends one early.
// Every member may be left empty.
struct TransformObserver {
    ConfirmReplaceFn confirmReplace;
    BegunFn begun;
    ProgressFn progress;
    StopFn stop;
    // Asked once more when the result is complete and on the disk, right
    // before it gets its name: true stops the run, and nothing gets a name.
    // A front end that hears of an end only when it looks (the window's
    // event loop) looks here. Without it, stop is asked.
    StopFn beforeNaming;
    LeftoversFn leftoversRemoved;
};

} // namespace zeltra
