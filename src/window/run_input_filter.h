// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QMouseEvent;
class QWidget;

namespace zeltra {

// While it lives, keyboard, mouse, wheel, touch, shortcut and drop input to
// the main window (the window of the cancel button) and its controls and
// menus is swallowed, so that nothing typed or clicked there during a
// transform acts after it. Other windows that open meanwhile (a question
// asked during the run, a message) take their input as ever. Two gestures
// are read before they go: Escape, or a press on the cancel button, calls
// cancel; a press on the end button calls end. Mouse moves without a button
// held pass, so that tool tips still appear.
class RunInputFilter : public QObject {
public:
    RunInputFilter(const QWidget& cancelButton, const QWidget& endButton, std::function<void()> cancel,
                   std::function<void()> end);
    ~RunInputFilter() override;
    RunInputFilter(const RunInputFilter&) = delete;
    RunInputFilter& operator=(const RunInputFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool IsInput(const QEvent& event);
    bool OfMainWindow(const QObject* watched) const;
    static bool Hits(const QWidget& button, const QMouseEvent& event);
    void ReadGesture(const QEvent& event) const;

    const QWidget& cancelButton_;
    const QWidget& endButton_;
    std::function<void()> cancel_;
    std::function<void()> end_;
};

} // namespace zeltra
