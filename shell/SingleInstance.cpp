#include "shell/SingleInstance.h"
#include "shell/SocketFileGuard.h"
#include "shell/SocketFolder.h"
#include "shell/SocketPlacement.h"
#include "shell/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long a later copy tries to reach the running one in all, so that it
// ends within 3 s of its start, with the window brought forward or a message.
constexpr int kClaimWaitMs = 2500;
// Between two tries while the copy that holds the lock is still starting.
constexpr int kRetryMs = 50;
// A lock this program writes is a few short lines.
constexpr qint64 kLargestLock = 4096;

QString systemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

// What lies at a lock's path, seen without opening it: opening a pipe waits
// for a writer without end, a device may never end, and QLockFile reads an
// existing lock whole.
enum class PathKind {
    Nothing,   // or nothing that can be seen: making the lock will tell why
    LockSized, // a file small enough to be a lock
    Oversized, // a file too large to be one
    Folder,
    NotAFile // a pipe, a device, a socket or a link
};

PathKind kindAt(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return PathKind::Nothing;
    if (S_ISDIR(status.st_mode))
        return PathKind::Folder;
    if (!S_ISREG(status.st_mode))
        return PathKind::NotAFile;
    return status.st_size > kLargestLock ? PathKind::Oversized : PathKind::LockSized;
}

// The system's reason why the lock file cannot be made, found by making a
// file beside it. Not under its name: a copy starting meanwhile would take
// that for a lock.
QString whyFileCannotBeMade(const QString &path)
{
    QByteArray name = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return systemReason(errno);
    const QByteArray content(256, '\n');
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t step = ::write(descriptor, content.constData() + written, content.size() - written);
        if (step <= 0)
            break;
        written += step;
    }
    const int writeError = errno;
    ::close(descriptor);
    ::unlink(name.constData());
    if (written == content.size())
        return QStringLiteral("the reason is not known: a file beside it could be made and written");
    return systemReason(writeError);
}

QString unlockableMessage(const QString &reason, const QString &remedy, bool listening)
{
    const QString risk = listening
        ? QStringLiteral("Lumenor works on, but a copy of Lumenor started with the same folder from another login "
                         "or another computer would not notice this one, and the two could overwrite each other's "
                         "bookmarks.")
        : QStringLiteral("Lumenor works on, but it cannot watch for a second start either: starting Lumenor again "
                         "would open a second copy that can write over this one's bookmarks.");
    return QStringLiteral("Lumenor cannot lock its data folder: %1.\n\n%2\n\n%3, then quit Lumenor and start it again.")
        .arg(reason, risk, remedy);
}

void reportNoSocket(const QString &reason)
{
    std::fprintf(stderr, "Lumenor cannot listen for a second start (%s): starting it again will not bring this window "
                         "forward.\n",
                 reason.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(dataFolder), m_lockFileName(lockFileName(dataFolder)), m_lock(m_lockFileName)
{
    // Only a lock whose process has died is stale by itself: a running copy
    // keeps its lock however long it runs.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

QString SingleInstance::lockFileName(const QString &dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("lumenor.lock")); }

SingleInstance::~SingleInstance()
{
    if (!m_server.isListening() || m_address.abstract)
        return;
    // The server removes its socket file by its path as it closes: not while a
    // start takes the closed socket for a dead copy's and puts its own there.
    SocketFileGuard guard(m_address.name);
    for (const QDeadlineTimer until(kClaimWaitMs); !guard.tryTake() && !until.hasExpired();)
        QThread::msleep(kRetryMs);
    m_server.close();
}

SingleInstance::Claim SingleInstance::claimFolder()
{
    const QDeadlineTimer deadline(kClaimWaitMs);
    for (;;) {
        const LockState lock = takeLock();
        if (lock == LockState::Locked || lock == LockState::Unlockable) {
            const Claim claim = listenUnlessACopyAnswers(deadline);
            if (claim != Claim::RunningCopy)
                m_lock.unlock();
            return claim;
        }
        // The lock's holder listens once it has started, unless it cannot.
        const ShowAnswer answer = askToShow(SocketPlacement::addressesOfARunningCopy(m_dataFolder), deadline);
        m_anotherUsersProgramListens = answer == ShowAnswer::AnotherUsersProgram;
        if (answer == ShowAnswer::Shown)
            return Claim::BroughtForward;
        if (answer == ShowAnswer::Silent)
            return Claim::NoAnswer;
        // The deadline counts after a removal too: a lock that keeps coming
        // back would otherwise keep this copy here without end.
        const bool removed = lock == LockState::OwnerUnreadable && removeUnreadableLock();
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        // Without a removal, the holder may still be starting, or ending and
        // about to free the lock.
        if (!removed)
            waitInEventLoop(std::min(deadline, QDeadlineTimer(kRetryMs)));
    }
}

// For a copy that may run: a copy of this user that already listens, here or
// at another address its start may have chosen, is brought forward; otherwise
// this copy listens. A copy that takes the place first meanwhile is asked in
// turn.
SingleInstance::Claim SingleInstance::listenUnlessACopyAnswers(QDeadlineTimer deadline)
{
    for (;;) {
        const ShowAnswer answer = askToShow(SocketPlacement::addressesOfARunningCopy(m_dataFolder), deadline);
        if (answer == ShowAnswer::Shown)
            return Claim::BroughtForward;
        if (answer == ShowAnswer::Silent)
            return Claim::NoAnswer;
        m_address = SocketPlacement::makePlaceToListen(m_dataFolder);
        if ((m_address.abstract ? listen() : listenInPlaceOfADeadSocket(deadline)) != Listening::NameTaken)
            return Claim::RunningCopy; // without a socket when it cannot listen at all
        // An abstract name goes with the process that holds it: one that no
        // copy of this user answered under is another user's program's.
        if (m_address.abstract && answer == ShowAnswer::AnotherUsersProgram) {
            reportNoSocket(QStringLiteral("the name %1 is held by a program of another user").arg(m_address.name));
            return Claim::RunningCopy;
        }
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        waitInEventLoop(std::min(deadline, QDeadlineTimer(kRetryMs)));
    }
}

SingleInstance::LockState SingleInstance::takeLock()
{
    switch (kindAt(m_lockFileName)) {
    case PathKind::Folder:
        setLockProblem(QStringLiteral("%1 is a folder").arg(m_lockFileName), QStringLiteral("Remove or rename that folder"));
        return LockState::Unlockable;
    case PathKind::NotAFile:
        setLockProblem(QStringLiteral("%1 is not an ordinary file").arg(m_lockFileName), QStringLiteral("Remove it"));
        return LockState::Unlockable;
    case PathKind::Oversized:
        return LockState::OwnerUnreadable; // not read: no lock of this program's is that large
    case PathKind::Nothing:
    case PathKind::LockSized:
        break;
    }
    bool locked = false;
    {
        // Something else may have come to the path since it was looked at.
        const EndAtOnceOnSignal endAtOnce;
        locked = m_lock.tryLock(0);
    }
    if (locked) {
        setLockProblem({}, {});
        return LockState::Locked;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        setLockProblem(
            QStringLiteral("the file %1 cannot be made (%2)").arg(m_lockFileName, whyFileCannotBeMade(m_lockFileName)),
            QStringLiteral("Free some space on the disk or allow writing in the folder %1")
                .arg(QFileInfo(m_lockFileName).path()));
        return LockState::Unlockable;
    }
    return ownerReadable() ? LockState::HeldByAnother : LockState::OwnerUnreadable;
}

void SingleInstance::setLockProblem(const QString &reason, const QString &remedy)
{
    m_lockReason = reason;
    m_lockRemedy = remedy;
}

QString SingleInstance::lockProblem() const
{
    if (m_lockReason.isEmpty())
        return {};
    return unlockableMessage(m_lockReason, m_lockRemedy, m_server.isListening());
}

bool SingleInstance::ownerReadable() const
{
    if (kindAt(m_lockFileName) != PathKind::LockSized)
        return false;
    const EndAtOnceOnSignal endAtOnce;
    qint64 processId = 0;
    QString hostName;
    QString programName;
    return m_lock.getLockInfo(&processId, &hostName, &programName);
}

// A crash or a power cut before the lock's content reached the disk leaves a
// lock that names no owner. QLockFile keeps such a lock for ever; here it goes
// once no copy answers, unless a copy holds it open (one that is writing it at
// this moment). QLockFile guards its own removals with the same second lock.
// Only files are removed: QLockFile opens the lock for writing first, which
// waits without end at a pipe, and reads the second lock whole.
bool SingleInstance::removeUnreadableLock()
{
    const QString removalName = m_lockFileName + QStringLiteral(".rmlock");
    const PathKind removalKind = kindAt(removalName);
    const PathKind lockKind = kindAt(m_lockFileName);
    if ((removalKind != PathKind::Nothing && removalKind != PathKind::LockSized)
        || (lockKind != PathKind::LockSized && lockKind != PathKind::Oversized))
        return false;
    const EndAtOnceOnSignal endAtOnce;
    QLockFile removal(removalName);
    return removal.tryLock(0) && !ownerReadable() && m_lock.removeStaleLockFile();
}

SingleInstance::Listening SingleInstance::listen()
{
    m_server.setSocketOptions(m_address.abstract ? QLocalServer::AbstractNamespaceOption : QLocalServer::NoOptions);
    if (m_server.listen(m_address.name))
        return Listening::Yes;
    if (m_server.serverError() == QAbstractSocket::AddressInUseError)
        return Listening::NameTaken;
    reportNoSocket(m_server.errorString());
    return Listening::Impossible;
}

// No copy answered at the socket file. Under the guard, what is found there
// nobody listens at is a dead copy's, and no other start makes its own socket
// there before this one listens.
SingleInstance::Listening SingleInstance::listenInPlaceOfADeadSocket(QDeadlineTimer deadline)
{
    SocketFileGuard guard(m_address.name);
    while (!guard.tryTake()) {
        if (deadline.hasExpired())
            return Listening::NameTaken; // by the start that holds the guard
        waitInEventLoop(std::min(deadline, QDeadlineTimer(kRetryMs)));
    }
    if (!nobodyListensAt(m_address.name))
        return Listening::NameTaken;
    QLocalServer::removeServer(m_address.name);
    return listen();
}

QString SingleInstance::noAnswerMessage() const
{
    if (m_anotherUsersProgramListens)
        return QStringLiteral("Lumenor cannot tell whether it is already running: its data folder is locked (%1), and "
                              "a program of another user holds the name %2, under which a running Lumenor would be "
                              "asked to show its window.")
            .arg(m_lockFileName, SocketPlacement::abstractName(m_dataFolder));
    const QString running = QStringLiteral("Lumenor is already running but does not answer.");
    if (!QFileInfo(m_lockFileName).isFile())
        return running; // it runs without a lock
    return running + QStringLiteral("\n\nIf Lumenor is not running, remove the file %1 and start Lumenor again.")
                         .arg(m_lockFileName);
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (!SocketFolder::peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestLine)
                    socket->disconnectFromServer();
                return;
            }
            if (socket->readLine() == showRequestLine()) {
                emit showRequested();
                socket->write(shownAnswerLine());
            }
            socket->disconnectFromServer();
        });
        // A later copy sends its request at once and waits no longer than
        // this: a connection still open then would only be held for nothing.
        QTimer::singleShot(kClaimWaitMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}
