/*
 * Serialises the removal and creation of a socket file with a non-blocking flock on a sibling
 * ".guard" file, and probes a socket path by connecting to it.
 */
#include "shell/SocketFileGuard.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SocketFileGuard::SocketFileGuard(const QString &socketFile)
    : m_descriptor(::open(QFile::encodeName(socketFile + QStringLiteral(".guard")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600))
{
}

SocketFileGuard::~SocketFileGuard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool SocketFileGuard::tryTake()
{
    if (m_descriptor < 0)
        return true; // a full disk, most likely, where listening fails as well
    int result = 0;
    // flock is retried when a signal interrupts it; LOCK_NB makes a guard that is already held
    // fail at once instead of waiting.
    do
        result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool nobodyListensAt(const QString &socketFile)
{
    const QByteArray path = QFile::encodeName(socketFile);
    sockaddr_un address = {};
    // A path that cannot fit the address with its terminating zero is reported as listened at, so
    // it is never removed.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    const bool nobody = ::connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        && (errno == ECONNREFUSED || errno == ENOENT);
    ::close(probe);
    return nobody;
}
