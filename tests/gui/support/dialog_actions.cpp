// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_actions.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace zeltra::test {

namespace {

QDialogButtonBox* Buttons(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) {
        qFatal("Qt's file dialog has no button box");
    }
    return buttons;
}

QLineEdit* NameField(QFileDialog* dialog)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) {
        qFatal("Qt's file dialog has no name field");
    }
    return field;
}

} // namespace

bool TypeAndAccept(QFileDialog* dialog, const QString& path)
{
    // Typing replaces whatever the list shows as selected, the proposed name
    // included.
    if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
        list->clearSelection();
    }
    NameField(dialog)->setText(path);
    const auto which =
        dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open;
    QPushButton* accept = Buttons(dialog)->button(which);
    if (accept == nullptr) {
        qFatal("Qt's file dialog has no accept button");
    }
    // Qt enables it once the dialog has read the folder.
    if (!accept->isEnabled()) {
        return false;
    }
    accept->click();
    return true;
}

bool Cancel(QFileDialog* dialog)
{
    Buttons(dialog)->button(QDialogButtonBox::Cancel)->click();
    return true;
}

QString TypedName(QFileDialog* dialog)
{
    return NameField(dialog)->text();
}

bool Press(QMessageBox* box, QMessageBox::StandardButton button)
{
    QAbstractButton* target = box->button(button);
    if (target == nullptr) {
        qWarning("The message box lacks the button asked for; closing it");
        box->reject();
        return true;
    }
    target->click();
    return true;
}

} // namespace zeltra::test
