// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace zeltra {

// The application's style with a focus mark that stands out on the window's
// dark red: a ring in the given colour along the edge of a focused button or
// check box. A check box without caption would otherwise show no focus at
// all, and a button only a faint one. Everything else is drawn as the
// application's style draws it.
class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    FocusMarkStyle(const QColor& colour, QObject* parent);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    QColor colour_;
};

} // namespace zeltra
