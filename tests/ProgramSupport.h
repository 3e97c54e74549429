#pragma once
// Helpers for tests that run the real program in child processes: files,
// signals, environment settings, another user's listener, leases, and what
// /proc says about a process.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

inline QString dataFolderOf(const QTemporaryDir &preferences)
{
    return QDir(preferences.path()).filePath(QStringLiteral("Lumenor"));
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool sendSignal(const QProcess &program, int number)
{
    const qint64 id = program.processId();
    return id > 0 && ::kill(pid_t(id), number) == 0;
}

// The id of a process that has ended.
inline qint64 deadProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// The real program, which writes each message box's text to stderr after
// "message box: " and presses its OK button.
inline QString reportingProgram() { return QStringLiteral(LUMENOR_REPORTING_MESSAGES_PATH); }

// A lock file as a copy of the program leaves it when it crashes: its lines
// name a process that has ended, the program, this computer and this boot.
// Empty when no process could be started.
inline QByteArray deadCopysLock()
{
    const qint64 deadId = deadProcessId();
    if (deadId <= 0)
        return {};
    return QByteArray::number(deadId) + "\nlumenor\n" + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// The program as launchProgram starts it, but where the test runs as root,
// without root's rights to open and remove any file (through setpriv): file
// modes then stop it as they stop any other user.
inline std::unique_ptr<QProcess> launchProgramBoundByFileModes(const QString &preferencesFolder, const QString &path,
                                                               rlim_t fileSizeLimit = RLIM_INFINITY)
{
    if (::geteuid() != 0)
        return launchProgram(preferencesFolder, path, fileSizeLimit);
    return launchProgram(preferencesFolder, QStringLiteral("setpriv"), fileSizeLimit,
                         {QStringLiteral("--bounding-set"), QStringLiteral("-dac_override,-dac_read_search,-fowner"),
                          QStringLiteral("--"), path});
}

// The reporting program, started by a shell that first writes a lock file
// naming its own process, the program and this computer, and then becomes
// the program: the lock names the very process that finds it.
inline std::unique_ptr<QProcess> launchProgramNamedInItsLock(const QString &preferencesFolder, const QString &lockFile)
{
    const QString script = QStringLiteral("printf '%s\\n%s\\n%s\\n' \"$$\" \"${0##*/}\" \"$2\" > \"$1\" && exec \"$0\"");
    return launchProgram(preferencesFolder, QStringLiteral("/bin/sh"), RLIM_INFINITY,
                         {QStringLiteral("-c"), script, reportingProgram(), lockFile, QSysInfo::machineHostName()});
}

// Waits until the program answers a later copy's request; false when it ends
// first or a minute goes by.
inline bool waitUntilAnswering(const QProcess &program, const QString &preferencesFolder)
{
    return QTest::qWaitFor(
               [&] {
                   return program.state() == QProcess::NotRunning
                       || (program.state() == QProcess::Running && programAnswers(preferencesFolder));
               },
               60000)
        && program.state() == QProcess::Running;
}

// Sets an environment variable, or unsets it, for as long as it lives;
// child processes started meanwhile inherit it.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const std::optional<QString> &value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~EnvironmentSetting()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

inline constexpr uid_t kNobody = 65534;

// A process of the user "nobody" that listens under a name in the abstract
// namespace and never answers, for as long as the object lives. Only root
// can start it.
class AnotherUsersListener
{
public:
    explicit AnotherUsersListener(const QByteArray &name)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_processId = ::fork();
        if (m_processId == 0) {
            // Only system calls here: the test's other threads are not in this process.
            ::close(ready[0]);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            bool listening = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
            const int listener = listening ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
            listening = listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0
                && ::listen(listener, 64) == 0;
            const char answer = listening ? 1 : 0;
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &answer, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        m_listening = m_processId > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
        ::close(ready[0]);
    }
    ~AnotherUsersListener()
    {
        if (m_processId > 0) {
            ::kill(m_processId, SIGKILL);
            ::waitpid(m_processId, nullptr, 0);
        }
    }
    AnotherUsersListener(const AnotherUsersListener &) = delete;
    AnotherUsersListener &operator=(const AnotherUsersListener &) = delete;
    bool listening() const { return m_listening; }

private:
    pid_t m_processId = -1;
    bool m_listening = false;
};

// What a process of the user "nobody" got from the program listening under a
// name in the abstract namespace: whether it could connect, and every byte
// that came back to its request until the connection ended. Only root can
// start it.
struct AnotherUsersRequest
{
    bool connected = false;
    QByteArray answer;
};

inline AnotherUsersRequest requestAsAnotherUser(const QByteArray &name, const QByteArray &request)
{
    AnotherUsersRequest result;
    int report[2];
    if (::pipe(report) != 0)
        return result;
    const pid_t processId = ::fork();
    if (processId == 0) {
        // Only system calls here: the test's other threads are not in this process.
        ::close(report[0]);
        ::alarm(60); // a program that neither answers nor closes ends the wait
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        const int connection =
            ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        const char connected =
            connection >= 0 && ::connect(connection, reinterpret_cast<sockaddr *>(&address), size) == 0 ? 1 : 0;
        if (::write(report[1], &connected, 1) == 1 && connected
            && ::write(connection, request.constData(), size_t(request.size())) == request.size()) {
            char buffer[256];
            ssize_t size = 0;
            while ((size = ::read(connection, buffer, sizeof buffer)) > 0)
                if (::write(report[1], buffer, size_t(size)) != size)
                    break;
        }
        ::_exit(0);
    }
    ::close(report[1]);
    QByteArray reported;
    char buffer[256];
    ssize_t size = 0;
    while (processId > 0 && (size = ::read(report[0], buffer, sizeof buffer)) > 0)
        reported.append(buffer, size);
    ::close(report[0]);
    if (processId > 0)
        ::waitpid(processId, nullptr, 0);
    result.connected = reported.startsWith('\1');
    result.answer = reported.mid(1);
    return result;
}

// A write lease on a file, for as long as it lives: another process that
// opens the file waits in open() until the lease is given up, or until the
// system breaks it, lease-break-time seconds after the open began.
class FileLease
{
public:
    explicit FileLease(const QString &path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        // The system tells the holder of a lease that someone waits for it
        // with SIGIO, which would end the test.
        ::sigaction(SIGIO, nullptr, &m_savedAction);
        ::signal(SIGIO, SIG_IGN);
        if (m_descriptor >= 0 && ::fcntl(m_descriptor, F_SETLEASE, F_WRLCK) != 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~FileLease()
    {
        if (m_descriptor >= 0) {
            ::fcntl(m_descriptor, F_SETLEASE, F_UNLCK);
            ::close(m_descriptor);
        }
        ::sigaction(SIGIO, &m_savedAction, nullptr);
    }
    FileLease(const FileLease &) = delete;
    FileLease &operator=(const FileLease &) = delete;

    bool held() const { return m_descriptor >= 0 && ::fcntl(m_descriptor, F_GETLEASE) == F_WRLCK; }
    // Another process waits in open() to read the file, and the lease still
    // holds it back.
    bool holdsBackAReader() const { return m_descriptor >= 0 && ::fcntl(m_descriptor, F_GETLEASE) == F_RDLCK; }
    // How long the system lets a lease hold back an open, in seconds.
    static int breakTime() { return readFile(QStringLiteral("/proc/sys/fs/lease-break-time")).trimmed().toInt(); }

private:
    int m_descriptor;
    struct sigaction m_savedAction = {};
};

inline void endWithStatusZero(QProcess &program)
{
    QVERIFY(sendSignal(program, SIGTERM));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

inline bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline bool makeFolderOpenToOthers(const QString &path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// A path of exactly `length` bytes, in `folder`.
inline QString pathOfLength(const QString &folder, qsizetype length)
{
    return folder + QLatin1Char('/') + QString(length - folder.size() - 1, QLatin1Char('x'));
}

// The socket folder the program falls back to, in this temporary folder.
inline QString fallbackIn(const QString &temporaryFolder)
{
    return QDir(temporaryFolder).filePath(QStringLiteral("lumenor-%1").arg(::getuid()));
}

// Where a process listens on local sockets, as the system lists them: a
// socket file's path, or "@" and a name in the abstract namespace.
inline QStringList listeningAddressesOf(qint64 processId)
{
    QSet<QByteArray> inodes;
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(processId));
    for (const QString &entry : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(descriptors.filePath(entry));
        const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
        const QByteArray text(target, size > 0 ? size : 0);
        if (text.startsWith("socket:["))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/net/unix")).split('\n');
    QStringList addresses;
    for (const QByteArray &line : lines.mid(1)) {
        // Num RefCount Protocol Flags Type St Inode Path; the flag 0x10000 marks a listening socket.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && (fields[3].toUInt(nullptr, 16) & 0x10000) != 0 && inodes.contains(fields[6]))
            addresses.append(QFile::decodeName(fields[7]));
    }
    return addresses;
}

// The bytes a process has read from files, pipes and sockets so far.
inline qint64 bytesReadBy(qint64 processId)
{
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/%1/io").arg(processId)).split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Reads the process's standard output into `out` until `wanted` is there;
// false when the process ends first or a minute goes by.
inline bool readUntil(QProcess &process, const QByteArray &wanted, QByteArray &out)
{
    return QTest::qWaitFor(
               [&] {
                   out += process.readAllStandardOutput();
                   return out.contains(wanted) || process.state() == QProcess::NotRunning;
               },
               60000)
        && out.contains(wanted);
}
