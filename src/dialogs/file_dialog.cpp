// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <QDir>

#include <limits>

#include "dialog_texts.h"
#include "message_boxes.h"
#include "system_file_dialog.h"

namespace zeltra {

namespace {

constexpr std::int32_t OPEN_DEFAULT_FLAGS =
    OpenFileNameFlags::OFN_FILEMUSTEXIST | OpenFileNameFlags::OFN_PATHMUSTEXIST | OpenFileNameFlags::OFN_READONLY;
constexpr std::int32_t SAVE_DEFAULT_FLAGS =
    OpenFileNameFlags::OFN_PATHMUSTEXIST | OpenFileNameFlags::OFN_HIDEREADONLY | OpenFileNameFlags::OFN_OVERWRITEPROMPT;

} // namespace

struct FileDialog::Intention {
    std::int32_t defaultFlags; // when no flags were set
    QString defaultTitle;
    QString errorTitle;
    bool (SystemFileDialog::*call)(FileDialogRequest&);
};

const FileDialog::Intention FileDialog::OPEN{OPEN_DEFAULT_FLAGS, dialog_texts::DefaultTitle(false),
                                             dialog_texts::FailureTitle(dialog_texts::Step::Open),
                                             &SystemFileDialog::GetOpenFileName};
const FileDialog::Intention FileDialog::SAVE{SAVE_DEFAULT_FLAGS, dialog_texts::DefaultTitle(true),
                                             dialog_texts::FailureTitle(dialog_texts::Step::Save),
                                             &SystemFileDialog::GetSaveFileName};

FileDialog::FileDialog(SystemFileDialog& system, MessageBoxes& messages) : system_(system), messages_(messages)
{
    if (const Failure failure = Class_Initialize()) {
        messages_.Show(*failure, MessageStyle::OkOnly, dialog_texts::FailureTitle(dialog_texts::Step::SetUp));
    }
}

FileDialog::Failure FileDialog::Class_Initialize()
{
    NullChar = QString(QChar(0));
    FileBuffer = QString(FILE_BUFFER_LENGTH, QChar(0));
    DialogTitle.clear();
    Filter.clear();
    flags = 0;
    DefaultExt = NullChar;
    const QString current = QDir::currentPath();
    if (current.isEmpty()) {
        return dialog_texts::FailureReason(dialog_texts::Failure::CurrentFolderUnreadable);
    }
    InitDir = FollowedByNul(QDir::toNativeSeparators(current));
    return std::nullopt;
}

QString FileDialog::FollowedByNul(const QString& text) const
{
    return text + NullChar;
}

void FileDialog::setDefaultExt(const QString& strAktDefaultExt)
{
    DefaultExt = FollowedByNul(strAktDefaultExt);
}

void FileDialog::setDefaultFileName(const QString& strAktDefaultFile)
{
    DefaultFileName = strAktDefaultFile;
}

void FileDialog::setDialogTitle(const QString& Title)
{
    DialogTitle = FollowedByNul(Title);
}

QString FileDialog::FileName() const
{
    return FileBuffer;
}

void FileDialog::setFilter(const QString& aktFilter)
{
    const QString twoNuls = NullChar + NullChar;
    Filter = aktFilter.endsWith(twoNuls) ? aktFilter : aktFilter + twoNuls;
}

void FileDialog::setFilter1Text(const QString& FilterText)
{
    FilterTexts[0] = FilterText;
}
void FileDialog::setFilter2Text(const QString& FilterText)
{
    FilterTexts[1] = FilterText;
}
void FileDialog::setFilter3Text(const QString& FilterText)
{
    FilterTexts[2] = FilterText;
}
void FileDialog::setFilter4Text(const QString& FilterText)
{
    FilterTexts[3] = FilterText;
}
void FileDialog::setFilter5Text(const QString& FilterText)
{
    FilterTexts[4] = FilterText;
}
void FileDialog::setFilter1Suffix(const QString& FilterSuffix)
{
    FilterSuffixes[0] = FilterSuffix;
}
void FileDialog::setFilter2Suffix(const QString& FilterSuffix)
{
    FilterSuffixes[1] = FilterSuffix;
}
void FileDialog::setFilter3Suffix(const QString& FilterSuffix)
{
    FilterSuffixes[2] = FilterSuffix;
}
void FileDialog::setFilter4Suffix(const QString& FilterSuffix)
{
    FilterSuffixes[3] = FilterSuffix;
}
void FileDialog::setFilter5Suffix(const QString& FilterSuffix)
{
    FilterSuffixes[4] = FilterSuffix;
}

void FileDialog::setFlags(std::int32_t lngAktFlags)
{
    flags = lngAktFlags;
}

void FileDialog::setInitDir(const QString& strAktInitDir)
{
    InitDir = FollowedByNul(strAktInitDir);
}

QString FileDialog::ShowOpen(WId hWndApplication)
{
    return Show(OPEN, hWndApplication);
}

QString FileDialog::ShowSave(WId hWndApplication)
{
    return Show(SAVE, hWndApplication);
}

// The steps of one dialog call. What a step stores stays stored when a later
// step fails; the failure is shown, and the call gives empty text.
QString FileDialog::Show(const Intention& intention, WId hWndApplication)
{
    const QString filterList = BuildFilter();
    CheckFlags(intention);
    if (DialogTitle.isEmpty()) {
        DialogTitle = FollowedByNul(intention.defaultTitle);
    }
    if (const Failure failure = FillFileBuffer()) {
        return Fail(intention, *failure);
    }
    if (const Failure failure = CheckOwner(hWndApplication)) {
        return Fail(intention, *failure);
    }
    FileDialogRequest request = MakeRequest(filterList, hWndApplication);
    if (!(system_.*intention.call)(request)) {
        FileBuffer.clear();
        return FileBuffer;
    }
    if (const Failure failure = TakeFileBuffer(request)) {
        return Fail(intention, *failure);
    }
    return FileBuffer;
}

QString FileDialog::Fail(const Intention& intention, const QString& description)
{
    messages_.Show(description, MessageStyle::OkOnly, intention.errorTitle);
    return QString();
}

QString FileDialog::BuildFilter()
{
    QString list;
    for (int slot = 0; slot < FILTER_SLOTS; ++slot) {
        if (!FilterTexts[slot].isEmpty() && !FilterSuffixes[slot].isEmpty()) {
            list += FollowedByNul(FilterTexts[slot]) + FollowedByNul(FilterSuffixes[slot]);
        }
    }
    if (!Filter.isEmpty()) {
        while (Filter.endsWith(NullChar)) {
            Filter.chop(1);
        }
        list = FollowedByNul(Filter) + list;
    }
    if (list.isEmpty()) {
        list = dialog_texts::AllFiles() + NullChar + QStringLiteral("*.*");
    }
    return list + NullChar + NullChar;
}

void FileDialog::CheckFlags(const Intention& intention)
{
    if (flags == 0) {
        flags = intention.defaultFlags;
    }
}

FileDialog::Failure FileDialog::FillFileBuffer()
{
    if (DefaultFileName.size() > FILE_BUFFER_LENGTH) {
        return dialog_texts::FailureReason(dialog_texts::Failure::FileNameTooLong, FILE_BUFFER_LENGTH);
    }
    FileBuffer = DefaultFileName + QString(FILE_BUFFER_LENGTH - DefaultFileName.size(), QChar(0));
    return std::nullopt;
}

FileDialog::Failure FileDialog::CheckOwner(WId hWndApplication)
{
    if (hWndApplication > static_cast<WId>(std::numeric_limits<std::int32_t>::max())) {
        return dialog_texts::FailureReason(dialog_texts::Failure::OwnerDoesNotFit, hWndApplication);
    }
    return std::nullopt;
}

FileDialogRequest FileDialog::MakeRequest(const QString& filterList, WId hWndApplication) const
{
    FileDialogRequest request;
    request.lStructSize = 76;
    request.hwndOwner = static_cast<std::int32_t>(hWndApplication);
    request.lpstrFilter = filterList;
    request.nFilterIndex = 1;
    request.lpstrFile = FileBuffer;
    request.nMaxFile = static_cast<std::uint32_t>(FileBuffer.size());
    request.lpstrInitialDir = InitDir;
    request.lpstrTitle = DialogTitle;
    request.Flags = flags;
    request.lpstrDefExt = DefaultExt;
    return request;
}

FileDialog::Failure FileDialog::TakeFileBuffer(const FileDialogRequest& request)
{
    const qsizetype end = request.lpstrFile.indexOf(NullChar);
    if (end < 0) {
        return dialog_texts::FailureReason(dialog_texts::Failure::FileNameNotEnded);
    }
    FileBuffer = request.lpstrFile.left(end);
    return std::nullopt;
}

} // namespace zeltra
