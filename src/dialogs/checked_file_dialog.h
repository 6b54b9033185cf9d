// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>

namespace zeltra {

// Qt's own file dialog with the two checks it lacks: a chosen name whose
// folder does not exist is refused when the path must exist, and a path too
// long for the caller's buffer is refused. Either way the dialog says why and
// stays open, as the classic dialogs do.
class CheckedFileDialog : public QFileDialog {
    Q_OBJECT

public:
    CheckedFileDialog(QWidget* owner, bool pathMustExist, qsizetype maxPathLength);

public slots:
    void accept() override;

private:
    bool Acceptable(const QString& path);

    bool pathMustExist_;
    qsizetype maxPathLength_;
};

} // namespace zeltra
