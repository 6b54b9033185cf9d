// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace zeltra {

// German captions for Qt's own buttons and dialogs (qtbase). Makes German the
// default locale at once and loads the catalogue at the first turn of the
// event loop, after the window is on the screen: nothing of Qt's own shows
// before the event loop runs, and reading the catalogue need not delay the
// window. The translator belongs to the application.
void InstallGermanTranslationSoon(QCoreApplication& app);

} // namespace zeltra
