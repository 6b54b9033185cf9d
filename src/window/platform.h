// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock.h"
#include "io/file_system.h"
#include "message_boxes.h"
#include "shell.h"
#include "system_file_dialog.h"

namespace zeltra {

// Everything the window asks of the platform. The window keeps the
// references; whoever creates the window keeps the objects alive longer.
struct Platform {
    MessageBoxes& messages;
    SystemFileDialog& fileDialogs;
    Shell& shell;
    Clock& clock;
    // Every file the window reads, writes or deletes goes through it.
    FileSystem& files = DefaultFileSystem();
};

} // namespace zeltra
