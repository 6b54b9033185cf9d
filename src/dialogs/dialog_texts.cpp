// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_texts.h"

#include <QDir>

#include "printable.h"

namespace zeltra::dialog_texts {

namespace {

// A path as a message shows it: control characters, bytes outside UTF-8 and
// characters that would reorder or hide the text around it are escaped.
QString Shown(const QString& path)
{
    return QString::fromStdString(Printable(QDir::toNativeSeparators(path).toStdString()));
}

} // namespace

QString DefaultTitle(bool saving)
{
    return saving ? QStringLiteral("Datei speichern unter") : QStringLiteral("Datei öffnen");
}

QString FailureTitle(Step step)
{
    switch (step) {
    case Step::SetUp: return QStringLiteral("Error_Class_InitializeSub");
    case Step::Open: return QStringLiteral("Error_ShowOpennd Sub");
    case Step::Save: return QStringLiteral("Error_ShowSavend Sub");
    }
    return {};
}

QString FailureReason(Failure failure, qulonglong value)
{
    switch (failure) {
    case Failure::CurrentFolderUnreadable:
        return QStringLiteral("Der aktuelle Ordner lässt sich nicht lesen; vielleicht wurde er gelöscht.");
    case Failure::FileNameTooLong:
        return QStringLiteral("Der vorgeschlagene Dateiname ist länger als %1 Zeichen.").arg(value);
    case Failure::OwnerDoesNotFit:
        return QStringLiteral("Die Kennung des Fensters (%1) passt nicht in eine 32-Bit-Zahl.").arg(value);
    case Failure::FileNameNotEnded:
        return QStringLiteral("Der Dialog hat einen Dateinamen ohne Endezeichen zurückgegeben.");
    }
    return {};
}

QString AllFiles()
{
    return QStringLiteral("Alle Dateien");
}

QString FolderMissing(const QString& folder)
{
    return QStringLiteral("%1\nDer Ordner existiert nicht.\nBitte prüfen Sie den Pfad.").arg(Shown(folder));
}

QString PathTooLong(const QString& path, qsizetype limit)
{
    return QStringLiteral("%1\nDer Pfad ist zu lang: erlaubt sind höchstens %2 Zeichen.")
        .arg(Shown(path), QString::number(limit));
}

} // namespace zeltra::dialog_texts
