// SPDX-License-Identifier: GPL-3.0-or-later
// Zeltra's handlers of the source and target fields: their file dialogs, a
// drop on the source, the target named after the source, and deleting the
// target.
#include "zeltra.h"

#include <QCheckBox>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "field_hold.h"
#include "file_dialog.h"
#include "file_dialog_request.h"
#include "file_field.h"
#include "format/zlt_format.h"
#include "io/file_status.h"
#include "off_ui_thread.h"
#include "path_helpers.h"
#include "run_input_filter.h"
#include "text_conversion.h"
#include "transform_messages.h"
#include "window_texts.h"

namespace zeltra {

namespace {

// Flag word of both file dialogs (6145): read-only box ticked, path and file
// must exist.
constexpr std::int32_t DIALOG_FLAGS =
    OpenFileNameFlags::OFN_FILEMUSTEXIST | OpenFileNameFlags::OFN_PATHMUSTEXIST | OpenFileNameFlags::OFN_READONLY;
static_assert(DIALOG_FLAGS == 6145);

} // namespace

// Decides the direction from the source name, shows it on the start button
// and names the target. An encrypted source lends the target its extension
// field; one that is too short or cannot be read still gets a name, and the
// start action then refuses it.
void Zeltra::SourceStep(const QString& source, bool tickDateiLoeschen)
{
    const std::string path = Utf8(source);
    if (IsEncryptedName(path)) {
        if (tickDateiLoeschen) {
            form_.DateiLoeschen->setChecked(true);
        }
        form_.Start->setText(texts::StartCaption(true));
    } else {
        form_.Start->setText(texts::StartCaption(false));
    }
    form_.ZielDatei->setText(FromUtf8(DerivedTarget(path, platform_.files)));
}

void Zeltra::DateiOeffnen_Click()
{
    if (running_) {
        return;
    }
    const QString current = form_.QuellDatei->text();
    FileDialog dialog(platform_.fileDialogs, platform_.messages);
    dialog.setDialogTitle(texts::DialogTitle(false));
    dialog.setDefaultExt(QStringLiteral("TXT"));
    dialog.setInitDir(FromUtf8(FolderOf(Utf8(current), PathStyle::Native)));
    dialog.setFlags(DIALOG_FLAGS);
    dialog.setFilter1Text(texts::FilterName(texts::FileKind::Text));
    dialog.setFilter1Suffix(QStringLiteral("*.txt"));
    dialog.setFilter2Text(texts::FilterName(texts::FileKind::Zeltra));
    dialog.setFilter2Suffix(QStringLiteral("*.zlt"));
    dialog.setFilter3Text(texts::FilterName(texts::FileKind::Word));
    dialog.setFilter3Suffix(QStringLiteral("*.doc"));
    dialog.setFilter4Text(texts::FilterName(texts::FileKind::Excel));
    dialog.setFilter4Suffix(QStringLiteral("*.xls"));
    dialog.setFilter5Text(texts::FilterName(texts::FileKind::All));
    dialog.setFilter5Suffix(QStringLiteral("*.*"));
    dialog.setDefaultFileName(FromUtf8(FileNameOf(Utf8(current), PathStyle::Native)));
    const QString chosen = dialog.ShowOpen(winId());
    if (chosen.isEmpty()) {
        return;
    }
    form_.QuellDatei->setText(chosen);
    SourceStep(chosen, true);
}

void Zeltra::QuellDatei_DblClick()
{
    DateiOeffnen_Click();
}

// A drop takes the first of the dropped files; the file itself is neither
// moved nor copied. Anything but a list of files changes nothing.
void Zeltra::QuellDatei_OLEDragDrop(const QMimeData& Data)
{
    if (running_) {
        return;
    }
    const QStringList files = FileField::DroppedFiles(Data);
    if (files.isEmpty()) {
        return;
    }
    form_.QuellDatei->setText(files.first());
    SourceStep(form_.QuellDatei->text(), true);
}

// The save dialog replaces the target and nothing else.
void Zeltra::DateiSpeichern_Click()
{
    if (running_) {
        return;
    }
    const QString current = form_.ZielDatei->text();
    FileDialog dialog(platform_.fileDialogs, platform_.messages);
    dialog.setDialogTitle(texts::DialogTitle(true));
    dialog.setDefaultExt(QStringLiteral("zlt"));
    dialog.setInitDir(FromUtf8(FolderOf(Utf8(current), PathStyle::Native)));
    dialog.setFlags(DIALOG_FLAGS);
    dialog.setFilter1Text(texts::FilterName(texts::FileKind::Zlt));
    dialog.setFilter1Suffix(QStringLiteral("*.zlt"));
    dialog.setFilter2Text(texts::FilterName(texts::FileKind::All));
    dialog.setFilter2Suffix(QStringLiteral("*.*"));
    dialog.setDefaultFileName(FromUtf8(FileNameOf(Utf8(current), PathStyle::Native)));
    const QString chosen = dialog.ShowSave(winId());
    if (!chosen.isEmpty()) {
        form_.ZielDatei->setText(chosen);
    }
}

void Zeltra::ZielDatei_DblClick()
{
    DateiSpeichern_Click();
}

void Zeltra::ShowTargetUndefined()
{
    platform_.messages.Show(texts::FieldUndefined(texts::Caption::TargetFile), MessageStyle::OkOnly,
                            texts::CaptionOf(texts::Caption::TargetFile));
}

// Deletes the file that the target field names; a failure is shown with the
// system's description of it.
void Zeltra::Loeschen_Click()
{
    if (running_) {
        return;
    }
    const QString target = form_.ZielDatei->text();
    if (target.isEmpty()) {
        ShowTargetUndefined();
        return;
    }
    if (!MayDelete(Utf8(target))) {
        return;
    }
    if (const std::error_code error = RemoveTarget(Utf8(target))) {
        platform_.messages.Show(FromUtf8(DescribeSystemError(error.value())), MessageStyle::OkOnly, texts::Title());
    }
    // An end asked for during the deletion follows it.
    if (std::exchange(endPending_, false)) {
        Beenden_Click();
    }
}

// Deleting a large file and syncing its folder may wait for a slow disk:
// that goes on a thread of its own while the window answers (OffUiThread).
// Meanwhile, as during a run, the handlers that would change the fields or
// the files do nothing, the fields stay as they are, and input to the
// window is swallowed; a press on "Ausschalten" or a close is carried out
// once the file is gone.
std::error_code Zeltra::RemoveTarget(const std::string& target)
{
    const bool wasRunning = std::exchange(running_, true);
    deleting_ = true;
    std::error_code error;
    {
        const FieldHold hold(*this);
        const RunInputFilter filter(
            *form_.Start, *form_.Beenden2, [] {}, [this] { endPending_ = true; });
        OffUiThread::Run([&] { error = platform_.files.RemoveDurably(target); });
    }
    deleting_ = false;
    running_ = wasRunning;
    return error;
}

// A file this window wrote in this session and nobody changed since goes at
// once (judged by its identity, as WrittenFiles judges it). Any other file
// under the name (the person's own newer file under the name derived from
// the source, a result edited since) may hold the only copy of its content:
// it goes only after the person agrees, and Return and Escape keep it. Where
// nothing that could be deleted stands under the name (no file, a folder),
// the deletion says why it fails.
bool Zeltra::MayDelete(const std::string& target)
{
    if (written_.Unchanged(target)) {
        return true;
    }
    PathStatus there;
    if (!platform_.files.Inspect(target, there) &&
        (there.kind == PathStatus::Kind::Missing || there.kind == PathStatus::Kind::Folder)) {
        return true;
    }
    // While the question is open, as during a run, the handlers that would
    // change the fields or the files do nothing, and the fields stay as they
    // are: the file asked about is the file deleted.
    const bool wasRunning = std::exchange(running_, true);
    Answer answer = Answer::No;
    {
        const FieldHold hold(*this);
        answer = platform_.messages.Ask(texts::DeleteQuestion(target), QuestionButtons::YesNo, Answer::No, Answer::No,
                                        texts::Title());
    }
    running_ = wasRunning;
    return answer == Answer::Yes;
}

} // namespace zeltra
