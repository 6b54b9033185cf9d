// SPDX-License-Identifier: GPL-3.0-or-later
#include "focus_mark_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace zeltra {

// The proxy owns its base style: a fresh instance of the application's style,
// so that the marked controls look like every other control.
FocusMarkStyle::FocusMarkStyle(const QColor& colour, QObject* parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), colour_(colour)
{
    setParent(parent);
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    const bool marked = element == CE_PushButton || element == CE_CheckBox;
    if (!marked || option == nullptr || !option->state.testFlag(State_HasFocus)) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(colour_, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace zeltra
