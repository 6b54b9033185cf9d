// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_hold.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

namespace zeltra {

FieldHold::FieldHold(const QWidget& window)
{
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        texts_.push_back({box, box->text()});
        connect(box, &QLineEdit::textChanged, this, &FieldHold::Restore);
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) {
            states_.push_back({button, button->isChecked()});
            connect(button, &QAbstractButton::toggled, this, &FieldHold::Restore);
        }
    }
}

// Puts back everything at once: one option button checked takes the check
// from another, which must get it back. The held values are set without
// signals, so that no handler sees the change or its undoing.
void FieldHold::Restore()
{
    if (restoring_) {
        return;
    }
    restoring_ = true;
    for (const HeldText& held : texts_) {
        if (held.box && held.box->text() != held.text) {
            const QSignalBlocker quiet(held.box);
            held.box->setText(held.text);
        }
    }
    // The checked ones first: an option button cannot be unchecked while it
    // is the checked one of its group.
    for (const bool checked : {true, false}) {
        for (const HeldState& held : states_) {
            if (held.button && held.checked == checked && held.button->isChecked() != checked) {
                const QSignalBlocker quiet(held.button);
                held.button->setChecked(checked);
            }
        }
    }
    restoring_ = false;
}

} // namespace zeltra
