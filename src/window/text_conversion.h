// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace zeltra {

// How the window's field texts meet the core: each conversion happens at the
// moment a field is read or written, so the fields hold the only copy.

// Field texts reach the core in the single-byte code page, converted at the
// moment they are read.
std::string Ansi(const QString& text);
QString Unicode(const std::string& ansi);

// Paths reach the core and the file system in UTF-8, the encoding of file
// names here.
std::string Utf8(const QString& text);
QString FromUtf8(const std::string& text);

// The rotor letters of an entry as the rotor boxes show them: each character
// upper-cased in the code page. One the code page lacks stays as typed, so
// that Start can name it rather than take a "?" for it; one that a box of
// one UTF-16 unit cannot hold (beyond U+FFFF) shows as U+FFFD.
QStringList RotorBoxTexts(const QString& entered);

} // namespace zeltra
