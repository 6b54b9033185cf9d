// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_conversion.h"

#include <QChar>

#include "key/codepage.h"
#include "key/key_entry.h"

namespace zeltra {

// Field text goes from UTF-16 to UTF-8 first; ToAnsi then maps that UTF-8 to the single-byte code
// page.
std::string Ansi(const QString& text)
{
    return ToAnsi(text.toStdString());
}

QString Unicode(const std::string& ansi)
{
    return QString::fromStdString(FromAnsi(ansi));
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Works on whole code points (toUcs4), so a character beyond U+FFFF yields one box, not two.
QStringList RotorBoxTexts(const QString& entered)
{
    QStringList boxes;
    for (const char32_t c : entered.toUcs4()) {
        const std::string utf8 = Utf8Of(c);
        // Only a character the code page holds goes through ToAnsi and EnteredRotorLetters to get
        // its box letter.
        if (!FirstOutsideCodePage(utf8)) {
            boxes << Unicode(EnteredRotorLetters(ToAnsi(utf8)));
        } else {
            // QChar holds one UTF-16 unit, so a character above U+FFFF cannot stay as typed and
            // becomes U+FFFD instead.
            boxes << QString(c <= 0xFFFF ? QChar(static_cast<char16_t>(c)) : QChar(QChar::ReplacementCharacter));
        }
    }
    return boxes;
}

} // namespace zeltra
