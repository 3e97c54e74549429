#include "shell/SingleInstance.h"
#include "shell/SocketFileGuard.h"
#include "shell/SocketFolder.h"
#include "shell/SocketPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// How long a later copy tries to reach the running one in all, so that it
// ends within 3 s of its start, with the window brought forward or a message.
constexpr int kClaimWaitMs = 2500;
// Between two tries while the copy that holds the lock is still starting.
constexpr int kRetryMs = 50;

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
        const FolderLock::State lock = m_lock.take();
        if (lock == FolderLock::State::Locked || lock == FolderLock::State::Unlockable) {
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
        const FolderLock::Removal removal =
            lock == FolderLock::State::OwnerUnreadable ? m_lock.removeUnreadable() : FolderLock::Removal::NotNow;
        if (removal == FolderLock::Removal::Impossible)
            return listenUnlessACopyAnswers(deadline); // without the lock, as where none can be made
        // The deadline counts after a removal too: a lock that keeps coming
        // back would otherwise keep this copy here without end.
        const bool removed = removal == FolderLock::Removal::Removed;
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

QString SingleInstance::lockProblem() const { return m_lock.problemMessage(m_server.isListening()); }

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
