// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace zeltra {

// The application's style (the one Qt would choose, or the one named with
// -style), except that the icons of the extension buttons of menu bars and
// tool bars are made only when they are first shown. Every menu bar has such
// a button, hidden until its menus no longer fit; making its icon reads an
// image file, for which Qt loads all its image format plugins, which is a
// good share of the window's start-up.
class StartUpStyle : public QProxyStyle {
    Q_OBJECT

public:
    StartUpStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace zeltra
