// SPDX-License-Identifier: GPL-3.0-or-later
#include "checked_file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "dialog_texts.h"

namespace zeltra {

CheckedFileDialog::CheckedFileDialog(QWidget* owner, bool pathMustExist, qsizetype maxPathLength)
    : QFileDialog(owner), pathMustExist_(pathMustExist), maxPathLength_(maxPathLength)
{
    // Qt's own widgets, on every desktop: the checks above and the flag
    // mapping rely on their behaviour.
    setOption(QFileDialog::DontUseNativeDialog);
}

void CheckedFileDialog::accept()
{
    const QString path = selectedFiles().value(0);
    // A folder is entered rather than chosen; Qt's dialog does that itself.
    if (path.isEmpty() || QFileInfo(path).isDir() || Acceptable(path)) {
        QFileDialog::accept();
    }
}

bool CheckedFileDialog::Acceptable(const QString& path)
{
    const QFileInfo info(path);
    if (pathMustExist_ && !QFileInfo(info.absolutePath()).isDir()) {
        QMessageBox::warning(this, windowTitle(), dialog_texts::FolderMissing(info.absolutePath()));
        return false;
    }
    if (QDir::toNativeSeparators(path).size() > maxPathLength_) {
        QMessageBox::warning(this, windowTitle(), dialog_texts::PathTooLong(path, maxPathLength_));
        return false;
    }
    return true;
}

} // namespace zeltra
