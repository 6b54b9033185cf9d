// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <qwindowdefs.h>

#include <array>
#include <cstdint>
#include <optional>

#include "file_dialog_request.h"

namespace zeltra {

class MessageBoxes;
class SystemFileDialog;

// Drives the system's open and save dialogs through write-only properties.
// A caller sets a title, a default extension, an initial folder, a flag word,
// up to five filter pairs (or a ready-made filter list) and a default file
// name, then calls ShowOpen or ShowSave with its window and receives the
// chosen full path, or an empty text when nothing was chosen.
//
// Texts that reach the dialog end with NUL; the filter list is the
// NUL-separated format of the classic dialogs. No operation passes an error
// to its caller: failures are shown in a message box titled with the name of
// the failing routine. Inside, a step that can fail returns its Failure and
// the caller returns early; nothing is thrown.
class FileDialog {
public:
    // Length of the buffer the dialog writes the chosen path into.
    static constexpr int FILE_BUFFER_LENGTH = 512;

    FileDialog(SystemFileDialog& system, MessageBoxes& messages);

    void setDefaultExt(const QString& strAktDefaultExt);
    void setDefaultFileName(const QString& strAktDefaultFile);
    void setDialogTitle(const QString& Title);
    // The file buffer: 512 NULs before any dialog, afterwards the chosen
    // path or empty text.
    QString FileName() const;
    void setFilter(const QString& aktFilter);
    void setFilter1Text(const QString& FilterText);
    void setFilter2Text(const QString& FilterText);
    void setFilter3Text(const QString& FilterText);
    void setFilter4Text(const QString& FilterText);
    void setFilter5Text(const QString& FilterText);
    void setFilter1Suffix(const QString& FilterSuffix);
    void setFilter2Suffix(const QString& FilterSuffix);
    void setFilter3Suffix(const QString& FilterSuffix);
    void setFilter4Suffix(const QString& FilterSuffix);
    void setFilter5Suffix(const QString& FilterSuffix);
    void setFlags(std::int32_t lngAktFlags);
    void setInitDir(const QString& strAktInitDir);

    // hWndApplication is the owner window's id; it must fit a signed 32-bit
    // integer.
    QString ShowOpen(WId hWndApplication);
    QString ShowSave(WId hWndApplication);

private:
    struct Intention;
    static const Intention OPEN;
    static const Intention SAVE;
    static constexpr int FILTER_SLOTS = 5;

    // The text the message box shows for a failed step; none when it worked.
    using Failure = std::optional<QString>;

    Failure Class_Initialize();
    QString Show(const Intention& intention, WId hWndApplication);
    QString Fail(const Intention& intention, const QString& description);
    QString BuildFilter();
    void CheckFlags(const Intention& intention);
    Failure FillFileBuffer();
    static Failure CheckOwner(WId hWndApplication);
    FileDialogRequest MakeRequest(const QString& filterList, WId hWndApplication) const;
    Failure TakeFileBuffer(const FileDialogRequest& request);
    QString FollowedByNul(const QString& text) const;

    SystemFileDialog& system_;
    MessageBoxes& messages_;

    QString DialogTitle;
    QString Filter;
    std::int32_t flags = 0;
    QString DefaultExt;
    QString DefaultFileName;
    QString InitDir;
    std::array<QString, FILTER_SLOTS> FilterTexts;
    std::array<QString, FILTER_SLOTS> FilterSuffixes;
    QString FileBuffer;
    QString NullChar;
};

} // namespace zeltra
