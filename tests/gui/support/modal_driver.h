// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QWidget>

#include <functional>

namespace zeltra::test {

// Answers the modal windows that a blocking call opens, so that no test ever
// waits for a person. Each step waits until the active modal widget is of its
// type and then acts on it, usually by clicking a real button; a step that
// returns false could not act yet (a button still disabled while the dialog
// loads) and is tried again at the next poll, for ten seconds at most: then
// the driver closes the modal window and gives up. The driver polls with a fresh
// single-shot timer each time and schedules the next poll before a step runs,
// so a step may itself open a nested modal window that the following step
// answers.
class ModalDriver : public QObject {
    Q_OBJECT

public:
    ModalDriver();

    template <typename Widget> void Then(std::function<bool(Widget*)> action)
    {
        steps_.append(Step{[](QWidget* w) { return qobject_cast<Widget*>(w) != nullptr; },
                           [action](QWidget* w) { return action(qobject_cast<Widget*>(w)); }});
    }

    // Every step ran, and none had to be given up.
    bool Done() const { return steps_.isEmpty() && !gaveUp_; }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<bool(QWidget*)> act;
    };

    void Poll();

    QList<Step> steps_;
    QElapsedTimer retrying_;
    bool gaveUp_ = false;
};

} // namespace zeltra::test
