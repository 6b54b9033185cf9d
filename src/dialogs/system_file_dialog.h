// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_dialog_request.h"

namespace zeltra {

// The system's open and save dialogs. Each call shows a modal dialog for the
// request and returns true when the user chose a file; its full path,
// followed by NUL, then stands at the start of request.lpstrFile. False means
// that nothing was chosen (cancelled, or the dialog failed).
class SystemFileDialog {
public:
    virtual ~SystemFileDialog() = default;
    virtual bool GetOpenFileName(FileDialogRequest& request) = 0;
    virtual bool GetSaveFileName(FileDialogRequest& request) = 0;
};

} // namespace zeltra
