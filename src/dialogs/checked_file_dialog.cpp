// SPDX-License-Identifier: GPL-3.0-or-later
#include "checked_file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "printable.h"

namespace zeltra {

namespace {

// A path as a message shows it: control characters, bytes outside UTF-8 and
// characters that would reorder or hide the text around it are escaped.
QString Shown(const QString& path)
{
    return QString::fromStdString(Printable(QDir::toNativeSeparators(path).toStdString()));
}

} // namespace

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
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1\nDer Ordner existiert nicht.\nBitte prüfen Sie den Pfad.").arg(Shown(info.absolutePath())));
        return false;
    }
    if (QDir::toNativeSeparators(path).size() > maxPathLength_) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nDer Pfad ist zu lang: erlaubt sind höchstens %2 Zeichen.")
                                 .arg(Shown(path), QString::number(maxPathLength_)));
        return false;
    }
    return true;
}

} // namespace zeltra
