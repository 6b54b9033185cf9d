#include "file_dialog.h"

#include <QDir>

#include <limits>
#include <stdexcept>

#include "message_boxes.h"
#include "system_file_dialog.h"

namespace zeltra {

namespace {

// An error that interrupts a dialog call or the construction; its text is
// what the message box shows.
class DialogError : public std::runtime_error {
public:
    explicit DialogError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromStdString(what()); }
};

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

const FileDialog::Intention FileDialog::OPEN{OPEN_DEFAULT_FLAGS, QStringLiteral("Datei öffnen"),
                                             QStringLiteral("Error_ShowOpennd Sub"),
                                             &SystemFileDialog::GetOpenFileName};
const FileDialog::Intention FileDialog::SAVE{SAVE_DEFAULT_FLAGS, QStringLiteral("Datei speichern unter"),
                                             QStringLiteral("Error_ShowSavend Sub"),
                                             &SystemFileDialog::GetSaveFileName};

FileDialog::FileDialog(SystemFileDialog& system, MessageBoxes& messages) : system_(system), messages_(messages)
{
    try {
        Class_Initialize();
    } catch (const DialogError& error) {
        messages_.Show(error.description(), MessageStyle::OkOnly, QStringLiteral("Error_Class_InitializeSub"));
    }
}

void FileDialog::Class_Initialize()
{
    NullChar = QString(QChar(0));
    FileBuffer = QString(FILE_BUFFER_LENGTH, QChar(0));
    DialogTitle.clear();
    Filter.clear();
    flags = 0;
    DefaultExt = NullChar;
    const QString current = QDir::currentPath();
    if (current.isEmpty()) {
        throw DialogError(QStringLiteral("Der aktuelle Ordner lässt sich nicht lesen; "
                                         "vielleicht wurde er gelöscht."));
    }
    InitDir = FollowedByNul(QDir::toNativeSeparators(current));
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

QString FileDialog::Show(const Intention& intention, WId hWndApplication)
{
    try {
        return RunDialog(intention, hWndApplication);
    } catch (const DialogError& error) {
        messages_.Show(error.description(), MessageStyle::OkOnly, intention.errorTitle);
    }
    return QString();
}

// The steps of one dialog call. What a step stores stays stored when a later
// step fails.
QString FileDialog::RunDialog(const Intention& intention, WId hWndApplication)
{
    const QString filterList = BuildFilter();
    CheckFlags(intention);
    if (DialogTitle.isEmpty()) {
        DialogTitle = FollowedByNul(intention.defaultTitle);
    }
    FillFileBuffer();
    FileDialogRequest request = MakeRequest(filterList, hWndApplication);
    if ((system_.*intention.call)(request)) {
        TakeFileBuffer(request);
    } else {
        FileBuffer.clear();
    }
    return FileBuffer;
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
        list = QStringLiteral("Alle Dateien") + NullChar + QStringLiteral("*.*");
    }
    return list + NullChar + NullChar;
}

void FileDialog::CheckFlags(const Intention& intention)
{
    if (flags == 0) {
        flags = intention.defaultFlags;
    }
}

void FileDialog::FillFileBuffer()
{
    if (DefaultFileName.size() > FILE_BUFFER_LENGTH) {
        throw DialogError(
            QStringLiteral("Der vorgeschlagene Dateiname ist länger als %1 Zeichen.").arg(FILE_BUFFER_LENGTH));
    }
    FileBuffer = DefaultFileName + QString(FILE_BUFFER_LENGTH - DefaultFileName.size(), QChar(0));
}

FileDialogRequest FileDialog::MakeRequest(const QString& filterList, WId hWndApplication) const
{
    if (hWndApplication > static_cast<WId>(std::numeric_limits<std::int32_t>::max())) {
        throw DialogError(
            QStringLiteral("Die Kennung des Fensters (%1) passt nicht in eine 32-Bit-Zahl.").arg(hWndApplication));
    }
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

void FileDialog::TakeFileBuffer(const FileDialogRequest& request)
{
    const qsizetype end = request.lpstrFile.indexOf(NullChar);
    if (end < 0) {
        throw DialogError(QStringLiteral("Der Dialog hat einen Dateinamen ohne Endezeichen zurückgegeben."));
    }
    FileBuffer = request.lpstrFile.left(end);
}

} // namespace zeltra
