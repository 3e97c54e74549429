#include "shell/FolderLock.h"
#include "shell/TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A lock this program writes is a few short lines.
constexpr qint64 kLargestLock = 4096;

QString systemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

// What lies at a path, seen without opening it: opening a pipe waits for a
// writer without end, a device may never end, and QLockFile reads an existing
// lock whole.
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

struct PathProblem
{
    QString reason;
    QString remedy;
};

// Why what lies at one of the lock's paths stops the lock; none when it does
// not. An oversized lock file is left to the caller: it is a lock that says
// no owner.
std::optional<PathProblem> problemAt(const QString &path, PathKind kind)
{
    switch (kind) {
    case PathKind::Folder:
        return PathProblem{QStringLiteral("%1 is a folder").arg(path), QStringLiteral("Remove or rename that folder")};
    case PathKind::NotAFile:
        return PathProblem{QStringLiteral("%1 is not an ordinary file").arg(path), QStringLiteral("Remove it")};
    case PathKind::Oversized:
    case PathKind::Nothing:
    case PathKind::LockSized:
        break;
    }
    return std::nullopt;
}

// QLockFile guards the removal of a stale lock with a second lock, the path
// and ".rmlock", and the removal of a stale second lock with a third, and so
// on while each is there; it opens each one there is.
std::optional<PathProblem> problemAtRemovalLocks(const QString &lockFileName)
{
    for (QString path = lockFileName + QStringLiteral(".rmlock");; path += QStringLiteral(".rmlock")) {
        const PathKind kind = kindAt(path);
        if (kind == PathKind::Nothing)
            return std::nullopt; // a name too long for the system ends the chain too
        if (kind == PathKind::Oversized)
            return PathProblem{QStringLiteral("%1 is too large to be a lock file").arg(path), QStringLiteral("Remove it")};
        if (std::optional<PathProblem> problem = problemAt(path, kind))
            return problem;
    }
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

// The lock file's content, read without waiting: not through a link, not from
// anything but a file of a lock's size, and not past a lease another program
// holds on it. Empty when it cannot be read.
QByteArray lockContent(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat status = {};
    QByteArray content;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestLock) {
        content.resize(kLargestLock);
        qsizetype size = 0;
        while (size < content.size()) {
            const ssize_t step = ::read(descriptor, content.data() + size, size_t(content.size() - size));
            if (step <= 0)
                break;
            size += step;
        }
        content.truncate(size);
    }
    ::close(descriptor);
    return content;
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
} // namespace

FolderLock::FolderLock(const QString &fileName) : m_fileName(fileName), m_lock(fileName)
{
    // Only a lock whose process has died is stale by itself: a running copy
    // keeps its lock however long it runs.
    m_lock.setStaleLockTime(0);
}

FolderLock::State FolderLock::take()
{
    // Twice at most: once more after a stale lock is removed here, in case a
    // copy starting at the same moment took the folder meanwhile.
    for (int round = 0; round < 2; ++round) {
        const PathKind kind = kindAt(m_fileName);
        std::optional<PathProblem> problem = problemAt(m_fileName, kind);
        if (!problem)
            problem = problemAtRemovalLocks(m_fileName);
        if (problem) {
            setProblem(problem->reason, problem->remedy);
            return State::Unlockable;
        }
        if (kind == PathKind::Oversized)
            return State::OwnerUnreadable; // not read: no lock of this program's is that large
        bool locked = false;
        {
            // Something else may have come to a path since it was looked at.
            const EndAtOnceOnSignal endAtOnce;
            locked = m_lock.tryLock(0);
        }
        if (locked) {
            setProblem({}, {});
            return State::Locked;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            setProblem(
                QStringLiteral("the file %1 cannot be made (%2)").arg(m_fileName, whyFileCannotBeMade(m_fileName)),
                QStringLiteral("Free some space on the disk or allow writing in the folder %1")
                    .arg(QFileInfo(m_fileName).path()));
            return State::Unlockable;
        }
        switch (owner()) {
        case Owner::Running:
            return State::HeldByAnother;
        case Owner::Unknown:
            return State::OwnerUnreadable;
        case Owner::Gone:
            break;
        }
        // QLockFile leaves a lock that names this process, and one it cannot
        // open for writing.
        switch (removeIfOwnerIs(Owner::Gone)) {
        case Removal::Removed:
            break;
        case Removal::NotNow:
            return State::HeldByAnother;
        case Removal::Impossible:
            return State::Unlockable;
        }
    }
    return State::HeldByAnother;
}

FolderLock::Removal FolderLock::removeUnreadable() { return removeIfOwnerIs(Owner::Unknown); }

void FolderLock::unlock() { m_lock.unlock(); }

QString FolderLock::problemMessage(bool listening) const
{
    if (m_reason.isEmpty())
        return {};
    return unlockableMessage(m_reason, m_remedy, listening);
}

void FolderLock::setProblem(const QString &reason, const QString &remedy)
{
    m_reason = reason;
    m_remedy = remedy;
}

// As QLockFile judges its owner, from the lines a lock file holds: process id,
// program name, host name, host id, boot id.
FolderLock::Owner FolderLock::owner() const
{
    const QList<QByteArray> lines = lockContent(m_fileName).split('\n');
    bool isNumber = false;
    const qint64 processId = lines.first().toLongLong(&isNumber);
    if (lines.size() < 2 || !isNumber || processId <= 0)
        return Owner::Unknown;
    const QByteArray hostName = lines.value(2);
    const QByteArray hostId = lines.value(3);
    const QByteArray bootId = lines.value(4);
    bool thisComputer = hostName.isEmpty() || hostName == QSysInfo::machineHostName().toUtf8();
    if (!hostId.isEmpty() && !QSysInfo::machineUniqueId().isEmpty())
        thisComputer = hostId == QSysInfo::machineUniqueId();
    if (!thisComputer)
        return Owner::Running; // whether it runs there cannot be seen from here
    if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId())
        return Owner::Gone;
    // This process holds no lock here: the lock is left by an earlier process
    // that had the same id, as one in a container can after a restart.
    if (processId == QCoreApplication::applicationPid() || processId > std::numeric_limits<pid_t>::max())
        return Owner::Gone;
    if (::kill(pid_t(processId), 0) != 0 && errno == ESRCH)
        return Owner::Gone;
    return Owner::Running;
}

// QLockFile guards its own removals with the same second lock, so that of two
// starts that both found the lock stale, one does not remove the lock the
// other has made since. Only files of the lock's kind are removed.
FolderLock::Removal FolderLock::removeIfOwnerIs(Owner expected)
{
    const PathKind kind = kindAt(m_fileName);
    if ((kind != PathKind::LockSized && kind != PathKind::Oversized) || problemAtRemovalLocks(m_fileName))
        return Removal::NotNow;
    const EndAtOnceOnSignal endAtOnce;
    QLockFile removal(m_fileName + QStringLiteral(".rmlock"));
    // Where that lock cannot be made at all, no copy can make a fresh lock
    // either, so none is removed by mistake.
    if ((!removal.tryLock(0) && removal.error() == QLockFile::LockFailedError) || owner() != expected)
        return Removal::NotNow;
    return removeFile();
}

FolderLock::Removal FolderLock::removeFile()
{
    const QByteArray name = QFile::encodeName(m_fileName);
    // A copy holds its lock file locked with flock for as long as it runs, so
    // one that is writing its lock at this moment keeps it. A file that cannot
    // be opened for writing cannot be checked so, and is removed all the same:
    // its owner is known gone, or unknown while no copy answers.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return Removal::NotNow;
    }
    const bool removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
    const int removeError = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (removed)
        return Removal::Removed;
    setProblem(QStringLiteral("no other copy of Lumenor is running, but the old lock file %1 cannot be removed (%2)")
                   .arg(m_fileName, systemReason(removeError)),
               QStringLiteral("Remove the file %1 as a user who may change the folder %2")
                   .arg(m_fileName, QFileInfo(m_fileName).path()));
    return Removal::Impossible;
}
