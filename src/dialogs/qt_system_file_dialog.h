// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QStringList>

#include "system_file_dialog.h"

namespace zeltra {

// The open and save dialogs in Qt's form. The request's texts are read up to
// their first NUL; the flags map to Qt's own behaviour where it has one:
//  - file must exist: only existing files can be chosen;
//  - ask before overwriting: Qt's question before an existing file is
//    replaced (save dialog only);
//  - path must exist: checked here, since Qt's save dialog lacks it;
//  - the read-only box, which Qt lacks, is ignored.
// The pattern "*.*" stands for every file, with or without a dot in its
// name, and patterns separated by ";" are all offered. The owner window is
// found from the request's owner id, so that the dialog is modal to it.
class QtSystemFileDialog final : public SystemFileDialog {
public:
    bool GetOpenFileName(FileDialogRequest& request) override;
    bool GetSaveFileName(FileDialogRequest& request) override;

private:
    static bool Run(FileDialogRequest& request, QFileDialog::AcceptMode mode);
    static void Configure(QFileDialog& dialog, const FileDialogRequest& request);
    static bool WriteFileBuffer(FileDialogRequest& request, const QString& path);
};

} // namespace zeltra
