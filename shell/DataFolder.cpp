#include "shell/DataFolder.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QStandardPaths>

QString preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("there is no preferences folder"));
    return folder;
}

QString dataFolder() { return QDir(preferencesFolder()).filePath(QStringLiteral("Lumenor")); }
