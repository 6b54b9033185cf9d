// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixed_clock.h"
#include "platform.h"
#include "recording_file_dialog.h"
#include "recording_message_boxes.h"
#include "recording_shell.h"

namespace zeltra::test {

// One stand-in for every platform seam of the window.
struct StandIns {
    RecordingMessageBoxes messages;
    RecordingFileDialog fileDialogs;
    RecordingShell shell;
    FixedClock clock;

    Platform platform() { return Platform{messages, fileDialogs, shell, clock}; }
    // With a file system that can be made to fail.
    Platform platform(FileSystem& files) { return Platform{messages, fileDialogs, shell, clock, files}; }
};

} // namespace zeltra::test
