#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {
// How long a later copy waits for the running one; it may be busy with a
// long search before it reads the request.
constexpr int kAnswerWaitMs = 15000;
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_serverName(serverName(dataFolder)), m_lock(lockFileName(dataFolder))
{
    // Only a lock whose process has died is stale: a running copy keeps its
    // lock however long it runs.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    const QString path = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((path.isEmpty() ? dataFolder : path).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("lumenor-") + QString::fromLatin1(hash.toHex().left(24));
}

QString SingleInstance::lockFileName(const QString &dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("lumenor.lock")); }

bool SingleInstance::takeFolder()
{
    if (m_lock.tryLock(0)) {
        listen();
        return true;
    }
    return m_lock.error() != QLockFile::LockFailedError;
}

void SingleInstance::listen()
{
    // Holding the lock, this copy is the only one of the folder: a socket
    // file left under the name is a crashed copy's.
    QLocalServer::removeServer(m_serverName);
    m_server.listen(m_serverName);
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == showRequest()) {
                emit showRequested();
                socket->write(shownAnswer());
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askRunningCopyToShow()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    socket.write(showRequest());
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return false;
    }
    return socket.readLine() == shownAnswer();
}
