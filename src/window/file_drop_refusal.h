// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace zeltra {

// Keeps the text boxes it watches from taking dropped files or addresses:
// a plain text box would insert the dropped address as text. Dropped plain
// text is still taken as the toolkit takes it.
class FileDropRefusal final : public QObject {
    Q_OBJECT

public:
    explicit FileDropRefusal(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zeltra
