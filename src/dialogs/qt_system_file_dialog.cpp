// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_system_file_dialog.h"

#include <QDir>
#include <QWidget>

#include "checked_file_dialog.h"

namespace zeltra {

namespace {

const QChar NUL(0);

// A text as a dialog reads it: up to its first NUL.
QString UpToNul(const QString& text)
{
    const qsizetype end = text.indexOf(NUL);
    return end < 0 ? text : text.left(end);
}

// Patterns of a classic filter ("*.txt;*.doc") as Qt writes them
// ("*.txt *.doc"); "*.*" matches every name there, so it becomes "*".
QString QtPatterns(const QString& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        result << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result.join(u' ');
}

// The NUL-separated list of description and pattern pairs as Qt name
// filters. The list ends at its first empty text.
QStringList QtNameFilters(const QString& list)
{
    QStringList filters;
    const QStringList texts = list.split(NUL);
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
        if (texts[i].isEmpty() || texts[i + 1].isEmpty()) {
            break;
        }
        filters << texts[i] + QStringLiteral(" (") + QtPatterns(texts[i + 1]) + u')';
    }
    return filters;
}

QWidget* OwnerWindow(std::int32_t hwndOwner)
{
    if (hwndOwner <= 0) {
        return nullptr;
    }
    return QWidget::find(static_cast<WId>(hwndOwner));
}

} // namespace

bool QtSystemFileDialog::GetOpenFileName(FileDialogRequest& request)
{
    return Run(request, QFileDialog::AcceptOpen);
}

bool QtSystemFileDialog::GetSaveFileName(FileDialogRequest& request)
{
    return Run(request, QFileDialog::AcceptSave);
}

bool QtSystemFileDialog::Run(FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    // The chosen path needs room for its NUL in the buffer.
    const qsizetype maxPathLength = static_cast<qsizetype>(request.nMaxFile) - 1;
    CheckedFileDialog dialog(OwnerWindow(request.hwndOwner),
                             (request.Flags & OpenFileNameFlags::OFN_PATHMUSTEXIST) != 0, maxPathLength);
    dialog.setAcceptMode(mode);
    Configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return WriteFileBuffer(request, QDir::toNativeSeparators(dialog.selectedFiles().value(0)));
}

void QtSystemFileDialog::Configure(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(UpToNul(request.lpstrTitle));
    dialog.setFileMode((request.Flags & OpenFileNameFlags::OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                                   : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.Flags & OpenFileNameFlags::OFN_OVERWRITEPROMPT) == 0);
    // The descriptions are shown as the caller wrote them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(request.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index =
            request.nFilterIndex >= 1 && request.nFilterIndex <= filters.size() ? request.nFilterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }
    dialog.setDefaultSuffix(UpToNul(request.lpstrDefExt));
    const QString folder = UpToNul(request.lpstrInitialDir);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    const QString fileName = UpToNul(request.lpstrFile);
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
}

bool QtSystemFileDialog::WriteFileBuffer(FileDialogRequest& request, const QString& path)
{
    const QString answer = path + NUL;
    if (path.isEmpty() || answer.size() > static_cast<qsizetype>(request.nMaxFile)) {
        return false;
    }
    request.lpstrFile.replace(0, answer.size(), answer);
    return true;
}

} // namespace zeltra
