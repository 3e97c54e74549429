#include "shell/SocketFolder.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SocketFolder {

QString path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivate(runtime))
        return QDir::cleanPath(runtime);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("lumenor-%1").arg(::getuid()));
}

QString makeReady()
{
    const QString folder = path();
    // Fails harmlessly when the folder exists: whoever made it, the check below decides.
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    if (isPrivate(folder))
        return {};
    return QStringLiteral("%1 is not a folder of this user's that only this user can open").arg(folder);
}

bool isPrivate(const QString &folder)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool peerIsThisUser(qintptr socketDescriptor)
{
#ifdef SO_PEERCRED
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
#else
    Q_UNUSED(socketDescriptor);
    return true; // the private folder alone keeps other users out
#endif
}

} // namespace SocketFolder
