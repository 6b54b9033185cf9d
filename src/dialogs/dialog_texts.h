// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <qwindowdefs.h>

// The texts of the file dialogs and their checks, in one place. Paths come
// in as the dialog holds them and are escaped (Printable) here.
namespace zeltra::dialog_texts {

// Titles of a dialog whose caller set none.
QString OpenTitle();
QString SaveTitle();

// Titles of the messages when a dialog cannot be set up or shown.
QString SetupFailureTitle();
QString OpenFailureTitle();
QString SaveFailureTitle();

// Why a dialog cannot be set up or shown.
QString CurrentFolderUnreadable();
QString FileNameTooLong(qsizetype limit);
QString OwnerDoesNotFit(WId owner);
QString FileNameNotEnded();

// The filter of a dialog whose caller set none.
QString AllFiles();

// The checks before a chosen path is taken.
QString FolderMissing(const QString& folder);
QString PathTooLong(const QString& path, qsizetype limit);

} // namespace zeltra::dialog_texts
