// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace zeltra {

// A text box the person cannot change; code can. The person can still
// select and copy its text. Assistive technology sees it as read-only text,
// not as an editable field, and, while the box is masked, only its mask.
class LockedBox : public QLineEdit {
    Q_OBJECT

public:
    explicit LockedBox(QWidget* parent = nullptr);
};

} // namespace zeltra
