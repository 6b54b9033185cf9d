// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "system_file_dialog.h"

namespace zeltra::test {

// Stands in for the system's open and save dialogs: records each request as
// it arrives and answers as prepared, by default with "nothing chosen".
class RecordingFileDialog final : public SystemFileDialog {
public:
    enum class Kind { Open, Save };
    struct Call {
        Kind kind;
        FileDialogRequest request;
    };

    bool GetOpenFileName(FileDialogRequest& request) override;
    bool GetSaveFileName(FileDialogRequest& request) override;

    // The next call chooses path: the buffer gets the path followed by NUL.
    void ChooseNext(const QString& path);
    // The next call reports a choice and leaves exactly this text in the
    // buffer, whatever it holds.
    void AnswerNextWithBuffer(const QString& buffer);

    QList<Call> calls;

private:
    bool Answer(Kind kind, FileDialogRequest& request);

    std::optional<QString> nextBuffer_;
    bool nextPathTerminated_ = false;
};

} // namespace zeltra::test
