/*
 * Places the data folder "Lumenor" under the generic config location. An empty location throws
 * ProgramError, so no relative path is ever built.
 */
#include "shell/DataFolder.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("there is no preferences folder"));
    return folder;
}

QString dataFolder() { return QDir(preferencesFolder()).filePath(QStringLiteral("Lumenor")); }

QString ensureDataFolder()
{
    const QString folder = dataFolder();
    // mkpath also makes any missing parent folders, and its result is not checked here.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}
