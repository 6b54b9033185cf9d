// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_up_style.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "deferred_icon_engine.h"

namespace zeltra {

// Without a base style of its own, the proxy takes the style that the
// application would take: the one named with -style, else the desktop's.
StartUpStyle::StartUpStyle() : QProxyStyle(nullptr) {}

QIcon StartUpStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // The widget, or this style, may be gone by the time the icon is first
    // shown; then the application's style of that time makes it.
    // (QPointer holds no pointer to const; nothing is changed through them.)
    const QPointer<QWidget> owner(const_cast<QWidget*>(widget));
    const QPointer<StartUpStyle> style(const_cast<StartUpStyle*>(this));
    return QIcon(new DeferredIconEngine([style, standardIcon, owner] {
        const QStyle* maker = style ? style->baseStyle() : QApplication::style();
        return maker->standardIcon(standardIcon, nullptr, owner.data());
    }));
}

} // namespace zeltra
