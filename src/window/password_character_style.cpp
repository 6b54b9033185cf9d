// SPDX-License-Identifier: GPL-3.0-or-later
#include "password_character_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace zeltra {

// The proxy owns its base style: a fresh instance of the application's style,
// so that a masked box looks like every other box.
PasswordCharacterStyle::PasswordCharacterStyle(QChar character, QObject* parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), character_(character)
{
    setParent(parent);
}

int PasswordCharacterStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                      QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_LineEdit_PasswordCharacter) {
        return character_.unicode();
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace zeltra
