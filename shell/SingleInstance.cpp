#include "shell/SingleInstance.h"
#include "shell/ShowRequest.h"
#include "shell/SocketFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// How long a later copy tries to reach the running one in all, so that it
// ends within 3 s of its start, with the window brought forward or a message.
constexpr int kClaimWaitMs = 2500;
// Between two tries while the copy that holds the lock is still starting.
constexpr int kRetryMs = 50;

QString systemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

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
    return written == content.size() ? QStringLiteral("it could not be written") : systemReason(writeError);
}

QString unlockableMessage(const QString &reason, const QString &remedy)
{
    return QStringLiteral("Lumenor cannot lock its data folder: %1.\n\n"
                          "Lumenor works on, but a copy of Lumenor started with the same folder from another login "
                          "or another computer would not notice this one, and the two could overwrite each other's "
                          "bookmarks.\n\n"
                          "%2, then quit Lumenor and start it again.")
        .arg(reason, remedy);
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
    : QObject(parent), m_serverName(serverName(dataFolder)), m_lockFileName(lockFileName(dataFolder)),
      m_lock(m_lockFileName)
{
    // Only a lock whose process has died is stale by itself: a running copy
    // keeps its lock however long it runs.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    const QString path = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((path.isEmpty() ? dataFolder : path).toUtf8(), QCryptographicHash::Sha256);
    const QString name = QStringLiteral("lumenor-") + QString::fromLatin1(hash.toHex().left(24));
    return QDir(SocketFolder::path()).filePath(name);
}

QString SingleInstance::lockFileName(const QString &dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("lumenor.lock")); }

SingleInstance::Claim SingleInstance::claimFolder()
{
    const QDeadlineTimer deadline(kClaimWaitMs);
    for (;;) {
        const LockState lock = takeLock();
        const bool mayRun = lock == LockState::Locked || lock == LockState::Unlockable;
        if (mayRun && listen() != Listening::NameTaken)
            return Claim::RunningCopy; // without a socket when it cannot listen at all
        // A copy may listen under the name: the lock's holder, or one that runs
        // without a lock.
        switch (askToShow(m_serverName, deadline)) {
        case ShowAnswer::Shown:
            m_lock.unlock();
            return Claim::BroughtForward;
        case ShowAnswer::Silent:
            m_lock.unlock();
            return Claim::NoAnswer;
        case ShowAnswer::NobodyListens:
            break;
        }
        if (mayRun) {
            listenInPlaceOfAStaleSocket();
            return Claim::RunningCopy;
        }
        if (lock == LockState::OwnerUnreadable && removeUnreadableLock())
            continue;
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        // The holder may still be starting, or ending and about to free the lock.
        waitInEventLoop(std::min(deadline, QDeadlineTimer(kRetryMs)));
    }
}

SingleInstance::LockState SingleInstance::takeLock()
{
    if (m_lock.tryLock(0)) {
        m_lockProblem.clear();
        return LockState::Locked;
    }
    const QFileInfo lockPath(m_lockFileName);
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_lockProblem = unlockableMessage(
            QStringLiteral("the file %1 cannot be made (%2)").arg(m_lockFileName, whyFileCannotBeMade(m_lockFileName)),
            QStringLiteral("Free some space on the disk or allow writing in the folder %1").arg(lockPath.path()));
        return LockState::Unlockable;
    }
    if (lockPath.isDir() && !lockPath.isSymLink()) {
        m_lockProblem = unlockableMessage(QStringLiteral("%1 is a folder").arg(m_lockFileName),
                                          QStringLiteral("Remove or rename that folder"));
        return LockState::Unlockable;
    }
    if (lockPath.isSymLink() || (lockPath.exists() && !lockPath.isFile())) {
        m_lockProblem = unlockableMessage(QStringLiteral("%1 is not an ordinary file").arg(m_lockFileName),
                                          QStringLiteral("Remove it"));
        return LockState::Unlockable;
    }
    return ownerReadable() ? LockState::HeldByAnother : LockState::OwnerUnreadable;
}

bool SingleInstance::ownerReadable() const
{
    qint64 processId = 0;
    QString hostName;
    QString programName;
    return m_lock.getLockInfo(&processId, &hostName, &programName);
}

// A crash or a power cut before the lock's content reached the disk leaves a
// lock that names no owner. QLockFile keeps such a lock for ever; here it goes
// once no copy answers, unless a copy holds it open (one that is writing it at
// this moment). QLockFile guards its own removals with the same second lock.
bool SingleInstance::removeUnreadableLock()
{
    QLockFile removal(m_lockFileName + QStringLiteral(".rmlock"));
    return removal.tryLock(0) && !ownerReadable() && m_lock.removeStaleLockFile();
}

SingleInstance::Listening SingleInstance::listen()
{
    if (const QString problem = SocketFolder::makeReady(); !problem.isEmpty()) {
        reportNoSocket(problem);
        return Listening::Impossible;
    }
    if (m_server.listen(m_serverName))
        return Listening::Yes;
    if (m_server.serverError() == QAbstractSocket::AddressInUseError)
        return Listening::NameTaken;
    reportNoSocket(m_server.errorString());
    return Listening::Impossible;
}

// Nothing answered under the name: the socket file is a crashed copy's.
void SingleInstance::listenInPlaceOfAStaleSocket()
{
    QLocalServer::removeServer(m_serverName);
    if (listen() == Listening::NameTaken)
        reportNoSocket(m_server.errorString());
}

QString SingleInstance::noAnswerMessage() const
{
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
    }
}

bool SingleInstance::askRunningCopyToShow()
{
    return askToShow(m_serverName, QDeadlineTimer(kClaimWaitMs)) == ShowAnswer::Shown;
}
