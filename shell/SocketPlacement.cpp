#include "shell/SocketPlacement.h"
#include "shell/SocketFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace SocketPlacement {

namespace {
// The same for every spelling of the folder's path.
QString nameOfFolder(const QString &dataFolder)
{
    const QString path = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((path.isEmpty() ? dataFolder : path).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(24));
}

QString socketFileIn(const QString &socketFolder, const QString &dataFolder)
{
    const QString name = QStringLiteral("lumenor-") + nameOfFolder(dataFolder);
    Q_ASSERT(name.size() <= SocketFolder::kLongestSocketName);
    return QDir(socketFolder).filePath(name);
}
} // namespace

QString socketFile(const QString &dataFolder) { return socketFileIn(SocketFolder::path(), dataFolder); }

QString abstractName(const QString &dataFolder)
{
    return QStringLiteral("lumenor-%1-%2").arg(::getuid()).arg(nameOfFolder(dataFolder));
}

QList<SocketAddress> addressesOfARunningCopy(const QString &dataFolder)
{
    QList<SocketAddress> addresses;
    for (const QString &folder : {SocketFolder::runtimeFolder(), SocketFolder::fallbackFolder()})
        if (!folder.isEmpty() && SocketFolder::canHoldSocket(folder))
            addresses.append({socketFileIn(folder, dataFolder), false});
    addresses.append({abstractName(dataFolder), true});
    return addresses;
}

SocketAddress makePlaceToListen(const QString &dataFolder)
{
    // The folder cannot hold the socket when another user has taken its name
    // or its path is too long for a socket's; the abstract name then serves,
    // and the peer check keeps other users out of it.
    if (SocketFolder::makeReady().isEmpty())
        return {socketFile(dataFolder), false};
    return {abstractName(dataFolder), true};
}

} // namespace SocketPlacement
