#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>

// One copy of the program per data folder. The copy that takes the folder's
// lock file listens on a local socket named after the folder; a later copy
// finds the lock taken and asks, over that socket, for the running copy's
// window to come forward.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

    // True when this copy may open the folder's bookmarks: it took the lock
    // (from a copy that crashed, too) and listens from now on, or the folder
    // cannot hold a lock at all. False when another copy holds it.
    bool takeFolder();
    // Asks the copy that holds the folder to show its window; false when it
    // does not answer.
    bool askRunningCopyToShow();

    // A short name, the same for every spelling of the folder's path.
    static QString serverName(const QString &dataFolder);
    static QString lockFileName(const QString &dataFolder);
    // The request a later copy sends, and the running copy's answer.
    static QByteArray showRequest() { return QByteArrayLiteral("show\n"); }
    static QByteArray shownAnswer() { return QByteArrayLiteral("shown\n"); }

signals:
    void showRequested();

private:
    void listen();
    void serveConnection();

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};
