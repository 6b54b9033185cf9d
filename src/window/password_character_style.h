// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QProxyStyle>

namespace zeltra {

// The application's style with its own password character, so that a text
// box in password mode shows that character for each character of its text.
class PasswordCharacterStyle : public QProxyStyle {
    Q_OBJECT

public:
    PasswordCharacterStyle(QChar character, QObject* parent);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    QChar character_;
};

} // namespace zeltra
