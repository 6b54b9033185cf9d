// SPDX-License-Identifier: GPL-3.0-or-later
#include "german_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace zeltra {

void InstallGermanTranslationSoon(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTimer::singleShot(0, &app, [&app] {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    });
}

} // namespace zeltra
