#pragma once
#include <QLockFile>
#include <QString>

// The lock file that claims a data folder for one copy of the program. A lock
// whose owner is known gone (its process ended, the computer restarted since,
// or it names this very process) is taken over whatever its mode or owner;
// one whose owner cannot be read goes once no copy answers. Nothing at a path
// that Qt's lock opens is opened unless it is a file of a lock's size: a pipe
// would keep the start waiting without end.
class FolderLock
{
public:
    enum class State {
        Locked,
        Unlockable,      // no lock can be made in the folder, or a stale one cannot be removed
        HeldByAnother,   // by a copy that runs, here or on another computer
        OwnerUnreadable, // the lock file's content says no owner
    };

    enum class Removal {
        Removed,
        NotNow,    // a copy holds the file, or is removing it itself
        Impossible // the file stays: problemMessage says why
    };

    explicit FolderLock(const QString &fileName);

    State take();
    // For a lock whose owner cannot be read, once no copy answers: a crash or
    // a power cut before its content reached the disk leaves such a lock, and
    // QLockFile keeps it for ever.
    Removal removeUnreadable();
    void unlock();

    // Why the folder has no lock and what to do about it, for the user; empty
    // when it is locked.
    QString problemMessage(bool listening) const;

private:
    enum class Owner { Running, Gone, Unknown };

    Owner owner() const;
    Removal removeIfOwnerIs(Owner expected);
    Removal removeFile();
    void setProblem(const QString &reason, const QString &remedy);

    QString m_fileName;
    QLockFile m_lock;
    // Why the folder has no lock, and what the user can do about it.
    QString m_reason;
    QString m_remedy;
};
