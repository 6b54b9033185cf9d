// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The texts of the file dialogs and their checks, in one place. Paths come
// in as the dialog holds them and are escaped (Printable) here.
namespace zeltra::dialog_texts {

// The title of a dialog whose caller set none.
QString DefaultTitle(bool saving);

// What a dialog was doing when it failed: the title of the message.
enum class Step { SetUp, Open, Save };
QString FailureTitle(Step step);

// Why a dialog cannot be set up or shown; value is the number the reason
// names, where it names one.
enum class Failure {
    CurrentFolderUnreadable,
    FileNameTooLong, // value: the longest name the dialog takes
    OwnerDoesNotFit, // value: the window's identifier
    FileNameNotEnded,
};
QString FailureReason(Failure failure, qulonglong value = 0);

// The filter of a dialog whose caller set none.
QString AllFiles();

// The checks before a chosen path is taken.
QString FolderMissing(const QString& folder);
QString PathTooLong(const QString& path, qsizetype limit);

} // namespace zeltra::dialog_texts
