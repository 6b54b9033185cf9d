#include "recording_message_boxes.h"

namespace zeltra::test {

void RecordingMessageBoxes::Show(const QString& text, MessageStyle style, const QString& title)
{
    shown.append({text, style, title});
}

} // namespace zeltra::test
