// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <string>

#include "io/file_system.h"
#include "key/keystream.h"
#include "stand_ins.h"
#include "temp_dir.h"
#include "zeltra.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QMimeData;

namespace zeltra::test {

// A shown main window on stand-ins for the platform, with a fresh folder for
// the files it works on. Names are file names inside that folder. The
// question before an encryption with the well-known key setting, which the
// window's first setting meets at every Start, is answered Ja and recorded
// in standIns.messages.passed; a test of that question sets
// standIns.messages.passes to nullptr and sees it in asked.
class WindowFixture {
public:
    // The three roads by which a source comes.
    enum class Road { CommandLine, Dialog, Drop };
    // The ways the program ends: the menu entry, the button, the title bar,
    // the end of the session.
    enum class Exit { Beenden, Ausschalten, TitleBar, SessionEnd };

    explicit WindowFixture(FileSystem& files = DefaultFileSystem());
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // A fresh window started with this command line after the program name.
    Zeltra& Open(const QStringList& arguments = {});
    Zeltra& window() const { return *window_; }
    // The source comes by road: the command line opens a fresh window.
    void Choose(Road road, const QString& path);
    // Drags data over the source field and drops it there, as a person
    // does; true when the field accepted the drag.
    bool DropOnSource(const QMimeData& data,
                      Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);

    QLineEdit* Field(const char* name) const;
    QString Text(const char* name) const;
    QAbstractButton* Button(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QString StartCaption() const;
    bool AutoDelete() const;
    void Click(const char* name) const;
    void Trigger(const char* action) const;
    // Ends the program by road, as a person or the session does.
    void End(Exit road) const;

    QString Path(const QString& name) const;
    std::string Native(const QString& name) const { return Path(name).toStdString(); }
    bool Exists(const QString& name) const;
    void Write(const QString& name, const std::string& bytes) const;
    std::string Read(const QString& name) const;
    // A zlt file under name holding payload, encrypted with key from a plain
    // file named plainName, whose last three characters become its extension
    // field.
    void WriteEncrypted(const QString& name, const std::string& payload, const QString& plainName = "brief.txt",
                        const KeySetting& key = DefaultKey()) const;
    // Names in the folder, sorted, joined by blanks.
    std::string Listing() const { return folder_.listing(); }

    // The key setting the window starts with.
    static KeySetting DefaultKey();

    StandIns standIns;

private:
    TempDir folder_;
    TempDir plainFolder_;
    FileSystem& files_;
    std::unique_ptr<Zeltra> window_;
};

} // namespace zeltra::test
