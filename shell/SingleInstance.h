#pragma once
#include <QLocalServer>
#include <QObject>

#include "shell/FolderLock.h"
#include "shell/ShowRequest.h"

// One copy of the program per data folder. The lock file in the folder is the
// copy's claim on it; the copy listens on a local socket in the user's own
// socket folder (or, where that folder cannot hold it, under a name in Linux's
// abstract socket namespace), and a later copy asks over it for the running
// copy's window to come forward. Where no lock can be made, the socket alone
// keeps a later copy out.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        RunningCopy,    // this copy opens the folder's bookmarks
        BroughtForward, // another copy holds the folder and showed its window
        NoAnswer        // another copy holds the folder but did not answer in time
    };

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder for this copy or asks the copy that holds it to show
    // its window, within a few seconds in all. A copy of this user is asked
    // wherever it may listen before this one listens. A lock left by a copy
    // that crashed, one that names this process, or one whose owner cannot be
    // read while no copy answers, is taken over, and so is a socket file left
    // by a copy that died.
    Claim claimFolder();
    // For the running copy: why the folder has no lock and what to do about it,
    // for the user; empty when it is locked.
    QString lockProblem() const;
    // For a later copy that got no answer.
    QString noAnswerMessage() const;

    static QString lockFileName(const QString &dataFolder);

signals:
    void showRequested();

private:
    enum class Listening { Yes, NameTaken, Impossible };

    Claim listenUnlessACopyAnswers(QDeadlineTimer deadline);
    Listening listen();
    Listening listenInPlaceOfADeadSocket(QDeadlineTimer deadline);
    void serveConnection();

    QString m_dataFolder;
    SocketAddress m_address;
    QString m_lockFileName;
    FolderLock m_lock;
    QLocalServer m_server;
    // With the folder locked by another copy: whether the last request met a
    // program of another user under the abstract name instead of a copy.
    bool m_anotherUsersProgramListens = false;
};
