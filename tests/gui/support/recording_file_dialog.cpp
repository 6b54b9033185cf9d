// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_file_dialog.h"

namespace zeltra::test {

bool RecordingFileDialog::GetOpenFileName(FileDialogRequest& request)
{
    return Answer(Kind::Open, request);
}

bool RecordingFileDialog::GetSaveFileName(FileDialogRequest& request)
{
    return Answer(Kind::Save, request);
}

void RecordingFileDialog::ChooseNext(const QString& path)
{
    nextBuffer_ = path;
    nextPathTerminated_ = true;
}

void RecordingFileDialog::AnswerNextWithBuffer(const QString& buffer)
{
    nextBuffer_ = buffer;
    nextPathTerminated_ = false;
}

bool RecordingFileDialog::Answer(Kind kind, FileDialogRequest& request)
{
    calls.append({kind, request});
    if (!nextBuffer_) {
        return false;
    }
    if (nextPathTerminated_) {
        // Like the system dialog: the path and its NUL over the start of the
        // buffer, the rest of the buffer as it was.
        const QString answer = *nextBuffer_ + QChar(0);
        request.lpstrFile.replace(0, answer.size(), answer);
    } else {
        request.lpstrFile = *nextBuffer_;
    }
    nextBuffer_.reset();
    return true;
}

} // namespace zeltra::test
