// SPDX-License-Identifier: GPL-3.0-or-later
#include "german_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace zeltra {

void InstallGermanTranslationSoon(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTimer::singleShot(0, &app, [&app] {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // The application owns it from here on.
            translator->setParent(&app);
            QCoreApplication::installTranslator(translator.release());
        }
    });
}

} // namespace zeltra
