// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QFileDialog;

namespace zeltra::test {

// What a person does in Qt's file dialog: types a path into the name field
// and presses the dialog's accept button ("Öffnen" or "Speichern"); false
// when the button is not enabled yet. Or presses cancel.
bool TypeAndAccept(QFileDialog* dialog, const QString& path);
bool Cancel(QFileDialog* dialog);
// The text typed in the name field.
QString TypedName(QFileDialog* dialog);

// Presses one of a message box's buttons.
bool Press(QMessageBox* box, QMessageBox::StandardButton button);

} // namespace zeltra::test
