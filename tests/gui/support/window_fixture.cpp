// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <filesystem>
#include <stdexcept>

#include "key/generators.h"
#include "key/key_entry.h"
#include "transform/file_transform.h"
#include "window_texts.h"

namespace zeltra::test {

WindowFixture::WindowFixture(FileSystem& files) : files_(files)
{
    standIns.messages.passes = [this](const QString& text) {
        return text == texts::KnownDefaultQuestion(Text("QuellDatei").toStdString());
    };
    Open();
}

WindowFixture::~WindowFixture() = default;

Zeltra& WindowFixture::Open(const QStringList& arguments)
{
    window_.reset();
    window_ = std::make_unique<Zeltra>(standIns.platform(files_), arguments);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) {
        throw std::runtime_error("the window was not shown");
    }
    return *window_;
}

void WindowFixture::Choose(Road road, const QString& path)
{
    switch (road) {
    case Road::CommandLine: Open({path}); return;
    case Road::Dialog:
        standIns.fileDialogs.ChooseNext(path);
        Trigger("DateiOeffnen");
        return;
    case Road::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        DropOnSource(data);
        return;
    }
    }
}

bool WindowFixture::DropOnSource(const QMimeData& data, Qt::DropActions actions)
{
    QLineEdit* field = Field("QuellDatei");
    const QPoint point = field->rect().center();
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    return move.isAccepted() && drop.isAccepted();
}

QLineEdit* WindowFixture::Field(const char* name) const
{
    auto* field = window_->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (field == nullptr) {
        throw std::runtime_error(std::string("no text box ") + name);
    }
    return field;
}

QString WindowFixture::Text(const char* name) const
{
    return Field(name)->text();
}

QAbstractButton* WindowFixture::Button(const char* name) const
{
    auto* button = window_->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button == nullptr) {
        throw std::runtime_error(std::string("no button ") + name);
    }
    return button;
}

QCheckBox* WindowFixture::Check(const char* name) const
{
    auto* box = window_->findChild<QCheckBox*>(QString::fromLatin1(name));
    if (box == nullptr) {
        throw std::runtime_error(std::string("no check box ") + name);
    }
    return box;
}

QString WindowFixture::StartCaption() const
{
    return Button("Start")->text();
}

bool WindowFixture::AutoDelete() const
{
    return Check("DateiLoeschen")->isChecked();
}

// A click of the mouse in the middle of the control.
void WindowFixture::Click(const char* name) const
{
    QAbstractButton* button = Button(name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void WindowFixture::End(Exit road) const
{
    switch (road) {
    case Exit::Beenden: Trigger("Beenden"); return;
    case Exit::Ausschalten: Click("Beenden2"); return;
    // What the window system does when the title bar's close button is
    // pressed.
    case Exit::TitleBar: window().windowHandle()->close(); return;
    // The session ends: the application quits its event loop.
    case Exit::SessionEnd:
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        return;
    }
}

void WindowFixture::Trigger(const char* action) const
{
    auto* entry = window_->findChild<QAction*>(QString::fromLatin1(action));
    if (entry == nullptr) {
        throw std::runtime_error(std::string("no menu entry ") + action);
    }
    entry->trigger();
}

QString WindowFixture::Path(const QString& name) const
{
    return QString::fromStdString(folder_ / name.toStdString());
}

bool WindowFixture::Exists(const QString& name) const
{
    std::error_code ec;
    return std::filesystem::exists(Native(name), ec);
}

void WindowFixture::Write(const QString& name, const std::string& bytes) const
{
    WriteFile(Native(name), bytes);
}

std::string WindowFixture::Read(const QString& name) const
{
    return ReadFile(Native(name));
}

void WindowFixture::WriteEncrypted(const QString& name, const std::string& payload, const QString& plainName,
                                   const KeySetting& key) const
{
    const std::string plain = plainFolder_ / plainName.toStdString();
    WriteFile(plain, payload);
    const TransformStatus status = TransformFile(plain, Native(name), key);
    std::filesystem::remove(plain);
    if (!status.ok()) {
        throw std::runtime_error("cannot encrypt " + plain);
    }
}

KeySetting WindowFixture::DefaultKey()
{
    return DefaultKeySetting();
}

} // namespace zeltra::test
