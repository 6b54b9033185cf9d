// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zeltra {

// Bits of the flag word of a file dialog request.
namespace OpenFileNameFlags {
constexpr std::int32_t OFN_READONLY = 0x0001;        // read-only box shown ticked
constexpr std::int32_t OFN_OVERWRITEPROMPT = 0x0002; // ask before an existing file is replaced
constexpr std::int32_t OFN_HIDEREADONLY = 0x0004;    // no read-only box
constexpr std::int32_t OFN_PATHMUSTEXIST = 0x0800;   // only names in an existing folder
constexpr std::int32_t OFN_FILEMUSTEXIST = 0x1000;   // only names of existing files
} // namespace OpenFileNameFlags

// The request that an open or save dialog receives: the classic OPENFILENAME
// record in its older 76-byte layout, field by field. Texts carry their
// terminating NUL characters as the dialog object built them; a dialog reads
// every text up to its first NUL. An absent text is std::nullopt.
struct FileDialogRequest {
    std::uint32_t lStructSize = 76;
    std::int32_t hwndOwner = 0;
    std::int32_t hInstance = 0;
    // Pairs of description and pattern, each followed by NUL, the list ended
    // by a further NUL.
    QString lpstrFilter;
    std::optional<QString> lpstrCustomFilter;
    std::uint32_t nMaxCustFilter = 0;
    // Pair preselected in the list, counted from 1.
    std::uint32_t nFilterIndex = 1;
    // Writable buffer of nMaxFile characters: the initial file name on the
    // way in, the chosen path followed by NUL on the way out.
    QString lpstrFile;
    std::uint32_t nMaxFile = 0;
    std::optional<QString> lpstrFileTitle;
    std::uint32_t nMaxFileTitle = 0;
    QString lpstrInitialDir;
    QString lpstrTitle;
    std::int32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    QString lpstrDefExt;
    std::intptr_t lCustData = 0;
    std::intptr_t lpfnHook = 0;
    std::intptr_t lpTemplateName = 0;
};

} // namespace zeltra
