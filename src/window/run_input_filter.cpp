// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_input_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace zeltra {

RunInputFilter::RunInputFilter(const QWidget& cancelButton, const QWidget& endButton, std::function<void()> cancel,
                               std::function<void()> end)
    : cancelButton_(cancelButton), endButton_(endButton), cancel_(std::move(cancel)), end_(std::move(end))
{
    QCoreApplication::instance()->installEventFilter(this);
}

RunInputFilter::~RunInputFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

// Input reaches the window object first and its widgets after, so every
// event is judged at its first receiver and swallowed there.
bool RunInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsInput(*event) || !OfMainWindow(watched)) {
        return false;
    }
    ReadGesture(*event);
    return true;
}

// The main window's own window object, or one of its controls (or an
// object of one, an action). The first widget decides by its window: a
// message box is a window of its own even when the main window owns it.
bool RunInputFilter::OfMainWindow(const QObject* watched) const
{
    const QWidget* window = cancelButton_.window();
    if (watched == window->windowHandle()) {
        return true;
    }
    for (const QObject* object = watched; object != nullptr; object = object->parent()) {
        if (object->isWidgetType()) {
            return static_cast<const QWidget*>(object)->window() == window;
        }
    }
    return false;
}

bool RunInputFilter::IsInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove: return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Where the press lies decides, not its receiver: the window object
// receives it before the button would.
bool RunInputFilter::Hits(const QWidget& button, const QMouseEvent& event)
{
    return button.isVisible() && button.isEnabled() &&
           button.rect().contains(button.mapFromGlobal(event.globalPosition()).toPoint());
}

void RunInputFilter::ReadGesture(const QEvent& event) const
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape) {
            cancel_();
        }
        return;
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() != Qt::LeftButton) {
            return;
        }
        if (Hits(cancelButton_, mouse)) {
            cancel_();
        } else if (Hits(endButton_, mouse)) {
            end_();
        }
        return;
    }
    default: return;
    }
}

} // namespace zeltra
