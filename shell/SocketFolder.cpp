#include "shell/SocketFolder.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SocketFolder {

namespace {
// A socket's path must fit its address. Qt keeps room there for a zero byte
// before the path (the abstract namespace's mark) and one after it.
bool socketsFitIn(const QString &folder)
{
    constexpr qsizetype room = sizeof(sockaddr_un::sun_path) - 2;
    return QFile::encodeName(folder).size() + 1 + kLongestSocketName <= room;
}
} // namespace

QString path()
{
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? fallbackFolder() : runtime;
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && canHoldSocket(QDir::cleanPath(runtime)))
        return QDir::cleanPath(runtime);
    return {};
}

QString fallbackFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("lumenor-%1").arg(::getuid())); }

bool canHoldSocket(const QString &folder) { return socketsFitIn(folder) && isPrivate(folder); }

QString makeReady()
{
    const QString folder = path();
    if (!socketsFitIn(folder))
        return QStringLiteral("the path %1 is too long for a socket in it").arg(folder);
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
