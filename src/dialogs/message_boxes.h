#pragma once

#include <QString>

namespace zeltra {

// Button and icon choice of a message box. The values are those of the
// style word of the classic message box call.
enum class MessageStyle : int {
    OkOnly = 0,      // OK button, no icon
    OkCritical = 16, // OK button with the stop icon
};

// Every message the program shows goes through this interface: a modal box
// with a text, a style and a title, answered with OK.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(const QString& text, MessageStyle style, const QString& title) = 0;
};

} // namespace zeltra
