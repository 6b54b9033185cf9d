// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra {

// A request to stop that a signal handler makes. A read or write of the file
// layer that waits on a pipe (standard input or output to a program that
// does not read on) ends at once with EINTR once it is made, on whichever
// thread it waits: those waits watch for this request besides their pipe.
// Regular files never wait that way.

// Async-signal-safe: may be called from a signal handler.
void RequestInterruption() noexcept;

// Whether a request was made since the last ClearInterruption.
bool InterruptionRequested() noexcept;

// Forgets an earlier request; called before a run is begun.
void ClearInterruption() noexcept;

// A descriptor that polls readable once a request is made (-1 where the
// system gives none; the waits then only see the request when a signal
// interrupts them).
int InterruptionDescriptor() noexcept;

} // namespace zeltra
