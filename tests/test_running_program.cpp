#include "TestSupport.h"
#include "shell/SingleInstance.h"
#include "shell/SocketFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstddef>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The real program in child processes: how it ends on a termination signal,
// and one copy per data folder.
class RunningProgramTest : public QObject
{
    Q_OBJECT

private:
    static QString dataFolderOf(const QTemporaryDir &preferences)
    {
        return QDir(preferences.path()).filePath(QStringLiteral("Lumenor"));
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool sendSignal(const QProcess &program, int number)
    {
        const qint64 id = program.processId();
        return id > 0 && ::kill(pid_t(id), number) == 0;
    }

    // The id of a process that has ended.
    static qint64 deadProcessId()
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
    static QString reportingProgram() { return QStringLiteral(LUMENOR_REPORTING_MESSAGES_PATH); }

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

    static constexpr uid_t kNobody = 65534;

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

    static void endWithStatusZero(QProcess &program)
    {
        QVERIFY(sendSignal(program, SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    static bool makePrivateFolder(const QString &path)
    {
        return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static bool makeFolderOpenToOthers(const QString &path)
    {
        return QDir().mkpath(path)
            && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // A path of exactly `length` bytes, in `folder`.
    static QString pathOfLength(const QString &folder, qsizetype length)
    {
        return folder + QLatin1Char('/') + QString(length - folder.size() - 1, QLatin1Char('x'));
    }

    // The socket folder the program falls back to, in this temporary folder.
    static QString fallbackIn(const QString &temporaryFolder)
    {
        return QDir(temporaryFolder).filePath(QStringLiteral("lumenor-%1").arg(::getuid()));
    }

    // Where a process listens on local sockets, as the system lists them: a
    // socket file's path, or "@" and a name in the abstract namespace.
    static QStringList listeningAddressesOf(qint64 processId)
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
    static qint64 bytesReadBy(qint64 processId)
    {
        const QList<QByteArray> lines = readFile(QStringLiteral("/proc/%1/io").arg(processId)).split('\n');
        for (const QByteArray &line : lines)
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        return -1;
    }

private slots:
    // The program saves and ends with status 0 on each termination signal, also
    // while a message box of its start-up waits for an answer, and leaves the
    // data folder free for the next run.
    void abruptEndSignalEndsWithStatusZero_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("startUpMessageOpen");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM while the start-up message is open") << int(SIGTERM) << true;
    }

    void abruptEndSignalEndsWithStatusZero()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, startUpMessageOpen);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString listFile = QDir(folder).filePath(QStringLiteral("lumenor.txt"));
        if (startUpMessageOpen) { // a list that cannot be read is reported at open
            QVERIFY(QDir().mkpath(listFile));
        } else {
            // The program writes its lines with "\n": a list rewritten so shows the saves ran.
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(writeFile(listFile, "Psalm 23\r\n12345\r\n"));
        }

        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        QVERIFY(sendSignal(*program, signalNumber));

        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
        if (!startUpMessageOpen)
            QCOMPARE(readFile(listFile), QByteArray("Psalm 23\n12345\n"));
    }

    // The session's end comes from outside any close the user started: the
    // close's saves run without a question, and the program ends with 0.
    void theSessionsEndSavesWithoutQuestions_data()
    {
        QTest::addColumn<bool>("savesFail");
        QTest::newRow("the saves work") << false;
        QTest::newRow("the saves fail") << true; // a question here would wait for ever
    }

    void theSessionsEndSavesWithoutQuestions()
    {
        QFETCH(bool, savesFail);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString listFile = QDir(folder).filePath(QStringLiteral("lumenor.txt"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(listFile, "Psalm 23\r\n12345\r\n"));

        std::unique_ptr<QProcess> program =
            launchProgram(preferences.path(), QStringLiteral(LUMENOR_SESSION_END_PATH), savesFail ? 8 : RLIM_INFINITY);
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        const QByteArray reported = program->readAllStandardError();
        if (savesFail) {
            // The list could not be written again, but the file holds it: nothing is lost.
            QCOMPARE(readFile(listFile), QByteArray("Psalm 23\r\n12345\r\n"));
            QVERIFY2(!reported.contains("could not be saved"), reported.constData());
        } else {
            QCOMPARE(readFile(listFile), QByteArray("Psalm 23\n12345\n"));
        }
    }

private:
    // Reads the process's standard output into `out` until `wanted` is there;
    // false when the process ends first or a minute goes by.
    static bool readUntil(QProcess &process, const QByteArray &wanted, QByteArray &out)
    {
        return QTest::qWaitFor(
                   [&] {
                       out += process.readAllStandardOutput();
                       return out.contains(wanted) || process.state() == QProcess::NotRunning;
                   },
                   60000)
            && out.contains(wanted);
    }

    // The script's program with bookmark A at line 200 ("storedA") and B at
    // 400 ("b-old"); ready once its script has reached `wanted` on stdout.
    static std::unique_ptr<QProcess> runScriptUntil(const QTemporaryDir &preferences, const QStringList &arguments,
                                                    const QByteArray &wanted, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        const QString folder = dataFolderOf(preferences);
        if (!QDir().mkpath(folder) || !writeFile(QDir(folder).filePath(QStringLiteral("lumenor.txt")), "A\n200\nB\n400\n")
            || !writeFile(QDir(folder).filePath(QStringLiteral("2001.txt")), "storedA")
            || !writeFile(QDir(folder).filePath(QStringLiteral("4001.txt")), "b-old"))
            return nullptr;
        std::unique_ptr<QProcess> program =
            launchProgram(preferences.path(), QStringLiteral(LUMENOR_SCRIPTED_PATH), fileSizeLimit, arguments);
        QByteArray out;
        if (!readUntil(*program, wanted, out)) {
            qWarning("The script did not reach %s: %s", wanted.constData(), out.constData());
            return nullptr;
        }
        return program;
    }

private slots:
    // An end that cannot wait (a termination signal, the session's end) while
    // a question is open stores the edit in the field under its own bookmark,
    // adds nothing half-made and ends cleanly.
    void anEndDuringAQuestionStoresTheEditInItsOwnPlace_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("openQuestion");
        QTest::addColumn<bool>("sessionEnd"); // else SIGTERM
        for (bool sessionEnd : {false, true}) {
            const char *end = sessionEnd ? "session's end" : "SIGTERM";
            QTest::newRow(qPrintable(QStringLiteral("%1 at replace?").arg(end)))
                << QStringList{"add-at-A"} << QByteArray("open: A comment is already stored") << sessionEnd;
            QTest::newRow(qPrintable(QStringLiteral("%1 at update first?").arg(end)))
                << QStringList{"add-at-A", "No"} << QByteArray("open: Do you want to update your comment first?")
                << sessionEnd;
        }
    }
    void anEndDuringAQuestionStoresTheEditInItsOwnPlace()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, openQuestion);
        QFETCH(bool, sessionEnd);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        std::unique_ptr<QProcess> program = runScriptUntil(preferences, arguments, openQuestion);
        QVERIFY(program);
        QVERIFY(sendSignal(*program, sessionEnd ? SIGUSR1 : SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QCOMPARE(readFile(QDir(folder).filePath("4001.txt")), QByteArray("b-old B-edit"));
        QCOMPARE(readFile(QDir(folder).filePath("2001.txt")), QByteArray("storedA"));
        QCOMPARE(readFile(QDir(folder).filePath("lumenor.txt")), QByteArray("A\n200\nB\n400\n"));
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
    }

    // The exit status says whether everything was saved; the close's own
    // question is no place to crash either.
    void theExitStatusSaysWhetherEverythingWasSaved_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("sessionEnd");
        QTest::addColumn<bool>("savesFail");
        QTest::newRow("SIGTERM after an edit") << "edit" << false << false;
        QTest::newRow("SIGTERM after an edit that cannot be saved") << "edit" << false << true;
        QTest::newRow("SIGTERM at the close's question") << "close" << false << true;
        QTest::newRow("session's end at the close's question") << "close" << true << true;
    }
    void theExitStatusSaysWhetherEverythingWasSaved()
    {
        QFETCH(QString, script);
        QFETCH(bool, sessionEnd);
        QFETCH(bool, savesFail);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QByteArray wanted = script == "close" ? QByteArray("open: Your comment could not be saved")
                                                    : QByteArray("done: edit");
        std::unique_ptr<QProcess> program = runScriptUntil(preferences, {script}, wanted, savesFail ? 4 : RLIM_INFINITY);
        QVERIFY(program);
        QVERIFY(sendSignal(*program, sessionEnd ? SIGUSR1 : SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), savesFail ? 1 : 0);
        const QByteArray reported = program->readAllStandardError();
        QCOMPARE(reported.contains("Your comment could not be saved"), savesFail);
        QVERIFY2(!reported.contains("bookmarks could not be saved"), reported.constData()); // the list was unchanged
        QCOMPARE(readFile(QDir(folder).filePath("4001.txt")), savesFail ? QByteArray("b-old") : QByteArray("b-old B-edit"));
        QCOMPARE(readFile(QDir(folder).filePath("lumenor.txt")), QByteArray("A\n200\nB\n400\n"));
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
    }

private:
    // An X server of the test's own on a free display, which it names; null
    // when it did not start.
    static std::unique_ptr<QProcess> startXServer(QString *display)
    {
        auto server = std::make_unique<QProcess>();
        // -displayfd: the server picks a free display and writes its number
        // once it takes clients.
        server->start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QByteArray out;
        if (!readUntil(*server, "\n", out)) {
            qWarning("Xvfb did not start: %s", server->readAllStandardError().constData());
            return nullptr;
        }
        *display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
        return server;
    }

    // The script's program on that X server; ready once `wanted` is on its stdout.
    static std::unique_ptr<QProcess> runScriptOnDisplay(const QTemporaryDir &preferences, const QString &display,
                                                        const QString &script, const QByteArray &wanted)
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), preferences.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        program->setProcessEnvironment(environment);
        program->start(QStringLiteral(LUMENOR_SCRIPTED_PATH), {script});
        QByteArray out;
        if (!readUntil(*program, wanted, out)) {
            qWarning("The script did not reach %s: %s %s", wanted.constData(), out.constData(),
                     program->readAllStandardError().constData());
            return nullptr;
        }
        return program;
    }

private slots:
    // When the X server goes, the toolkit ends the program with exit(1); the
    // close's saves run first, and the status says whether they all worked.
    void aLostDisplaySavesAndTheStatusSaysWhetherItWorked_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("listReadable");
        QTest::addColumn<bool>("commentFileInTheWay"); // made a folder before the end
        QTest::addColumn<QByteArray>("savedComment");
        QTest::newRow("nothing to save") << "idle" << true << false << QByteArray("b-old");
        QTest::newRow("an edit that the end saves") << "edit" << true << false << QByteArray("b-old B-edit");
        QTest::newRow("an edit that cannot be saved") << "edit" << true << true << QByteArray();
        QTest::newRow("the start-up message open") << "idle" << false << false << QByteArray("b-old");
    }

    void aLostDisplaySavesAndTheStatusSaysWhetherItWorked()
    {
        QFETCH(QString, script);
        QFETCH(bool, listReadable);
        QFETCH(bool, commentFileInTheWay);
        QFETCH(QByteArray, savedComment);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString listFile = QDir(folder).filePath(QStringLiteral("lumenor.txt"));
        const QString commentFile = QDir(folder).filePath(QStringLiteral("4001.txt"));
        QVERIFY(QDir().mkpath(folder));
        // The program writes its lines with "\n": a list rewritten so shows the saves ran.
        QVERIFY(listReadable ? writeFile(listFile, "A\r\n200\r\nB\r\n400\r\n") : QDir().mkpath(listFile));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("2001.txt")), "storedA"));
        QVERIFY(writeFile(commentFile, "b-old"));

        QString display;
        std::unique_ptr<QProcess> server = startXServer(&display);
        QVERIFY(server);
        const QByteArray wanted =
            listReadable ? "done: " + script.toLatin1() : QByteArray("open: Your bookmarks could not be read");
        std::unique_ptr<QProcess> program = runScriptOnDisplay(preferences, display, script, wanted);
        QVERIFY(program);
        QVERIFY(QFile::exists(SingleInstance::lockFileName(folder)));
        if (commentFileInTheWay)
            QVERIFY(QFile::remove(commentFile) && QDir().mkpath(commentFile));

        server->terminate();
        QVERIFY(server->waitForFinished(60000));
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        const QByteArray reported = program->readAllStandardError();
        QVERIFY2(reported.contains("X11 connection broke"), reported.constData());
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), commentFileInTheWay ? 1 : 0);
        QCOMPARE(reported.contains("Your comment could not be saved"), commentFileInTheWay);
        if (commentFileInTheWay)
            QVERIFY(QFileInfo(commentFile).isDir());
        else
            QCOMPARE(readFile(commentFile), savedComment);
        if (listReadable)
            QCOMPARE(readFile(listFile), QByteArray("A\n200\nB\n400\n"));
        else
            QVERIFY(QFileInfo(listFile).isDir());
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
    }

    void secondCopyLeavesTheRunningOneAndEnds()
    {
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(folder));
        const QString listFile = QDir(folder).filePath(QStringLiteral("lumenor.txt"));
        const QByteArray list = "Psalm 23\n12345\n";
        QVERIFY(writeFile(listFile, list));
        std::unique_ptr<QProcess> first = startRunningProgram(preferences.path());
        QVERIFY(first);

        // The second copy ends only once the first has answered its request:
        // unanswered, it would wait at a message box.
        std::unique_ptr<QProcess> second = launchProgram(preferences.path());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);

        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(programAnswers(preferences.path()));
        QCOMPARE(readFile(listFile), list);
        QVERIFY(sendSignal(*first, SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), QProcess::NotRunning, 60000);
        QCOMPARE(first->exitCode(), 0);
    }

    // A lock is stale when its process has died, and when it names no owner
    // (a crash or a power cut before its content reached the disk) while no
    // copy answers.
    void lockOfACrashedCopyIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<bool>("socketFileLeft");
        QTest::addColumn<qint64>("lockSize"); // 0: as long as `lock`; else filled up with zero bytes
        const qint64 deadId = deadProcessId();
        QVERIFY(deadId > 0);
        // The lines a lock file holds: process id, program name, host name, host id, boot id.
        const QByteArray deadCopysLock = QByteArray::number(deadId) + "\nlumenor\n"
            + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
            + QSysInfo::bootUniqueId() + '\n';
        QTest::newRow("lock file") << deadCopysLock << false << qint64(0);
        QTest::newRow("lock file and socket file") << deadCopysLock << true << qint64(0);
        QTest::newRow("empty lock file") << QByteArray() << false << qint64(0);
        QTest::newRow("lock file of garbage and socket file") << QByteArray("\x7f\x01 not a lock\n", 15) << true
                                                              << qint64(0);
        // Far too large to be a lock, and one line: it is not read whole.
        QTest::newRow("lock file of 16 MiB") << QByteArray("\x7f garbage") << false << qint64(16 << 20);
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, socketFileLeft);
        QFETCH(qint64, lockSize);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(SingleInstance::lockFileName(folder), lock));
        if (lockSize > 0)
            QVERIFY(QFile::resize(SingleInstance::lockFileName(folder), lockSize));
        const QString socketFile = SingleInstance::serverName(folder);
        if (socketFileLeft) {
            QVERIFY(SocketFolder::makeReady().isEmpty());
            QVERIFY(writeFile(socketFile, QByteArray()));
        }

        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QByteArray holder = readFile(SingleInstance::lockFileName(folder)).split('\n').value(0);
        QCOMPARE(holder, QByteArray::number(program->processId()));
        if (lockSize > 0) {
            const qint64 bytesRead = bytesReadBy(program->processId());
            QVERIFY2(bytesRead >= 0 && bytesRead < lockSize, qPrintable(QString::number(bytesRead)));
        }

        endWithStatusZero(*program);
        QVERIFY(!QFile::exists(socketFile));
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
    }

    // Where no lock can be made, the first copy says so once and runs on, and
    // its socket alone keeps a second copy out: the second brings the first
    // forward and ends, also when it could lock the folder itself. Nothing at
    // the lock's path is opened unless it is a file: a pipe would keep the
    // start waiting without end. The socket finds a place of this user's also
    // where the usual ones cannot hold it.
    void whereNoLockCanBeMadeTheSocketKeepsOneCopy_data()
    {
        QTest::addColumn<QString>("inTheWay"); // at the lock's path; empty: nothing
        QTest::addColumn<QString>("socketFolder");
        QTest::addColumn<QByteArray>("reason");
        const QString usual = QStringLiteral("usual");
        QTest::newRow("a folder where the lock file goes") << "folder" << usual << QByteArray("is a folder");
        // A file size limit stands in for a full disk; the second copy has none.
        QTest::newRow("no file can grow") << QString() << usual << QByteArray("File too large");
        QTest::newRow("a pipe where the lock file goes") << "pipe" << usual << QByteArray("is not an ordinary file");
        QTest::newRow("a link to /dev/zero where the lock file goes")
            << "link to /dev/zero" << usual << QByteArray("is not an ordinary file");
        QTest::newRow("a runtime folder too long for a socket's path")
            << "folder" << "runtime too long" << QByteArray("is a folder");
        // Another user's folder would be refused the same way.
        QTest::newRow("a fallback folder others may enter")
            << "folder" << "fallback open" << QByteArray("is a folder");
        QTest::newRow("a file where the fallback folder goes")
            << "folder" << "fallback a file" << QByteArray("is a folder");
    }

    void whereNoLockCanBeMadeTheSocketKeepsOneCopy()
    {
        QFETCH(QString, inTheWay);
        QFETCH(QString, socketFolder);
        QFETCH(QByteArray, reason);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        QVERIFY(QDir().mkpath(inTheWay == QLatin1String("folder") ? lockFile : folder));
        if (inTheWay == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
        else if (inTheWay == QLatin1String("link to /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockFile));

        QTemporaryDir scratch;
        const QString temporary = QDir(scratch.path()).filePath(QStringLiteral("tmp"));
        const QString runtime = pathOfLength(scratch.path(), 109);
        QVERIFY(makePrivateFolder(temporary) && makePrivateFolder(runtime));
        if (socketFolder == QLatin1String("fallback open"))
            QVERIFY(makeFolderOpenToOthers(fallbackIn(temporary)));
        else if (socketFolder == QLatin1String("fallback a file"))
            QVERIFY(writeFile(fallbackIn(temporary), QByteArray()));
        std::optional<EnvironmentSetting> runtimeSetting;
        std::optional<EnvironmentSetting> temporarySetting;
        if (socketFolder != QLatin1String("usual")) {
            const bool tooLong = socketFolder == QLatin1String("runtime too long");
            runtimeSetting.emplace("XDG_RUNTIME_DIR", tooLong ? std::optional(runtime) : std::nullopt);
            temporarySetting.emplace("TMPDIR", temporary);
        }

        std::unique_ptr<QProcess> first =
            launchProgram(preferences.path(), reportingProgram(), inTheWay.isEmpty() ? 8 : RLIM_INFINITY);
        const QByteArray lockMessage = "message box: Lumenor cannot lock its data folder";
        QByteArray firstSaid;
        QTRY_VERIFY_WITH_TIMEOUT((firstSaid += first->readAllStandardError()).contains(lockMessage), 60000);
        QVERIFY2(firstSaid.contains(lockFile.toLocal8Bit()) && firstSaid.contains(reason), firstSaid.constData());
        QVERIFY2(firstSaid.contains("from another login or another computer"), firstSaid.constData());
        QVERIFY2(!firstSaid.contains("cannot listen"), firstSaid.constData());

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray secondSaid = second->readAllStandardError();
        QVERIFY2(!secondSaid.contains("message box:"), secondSaid.constData());
        QCOMPARE(QFileInfo(lockFile).isDir(), inTheWay == QLatin1String("folder")); // the second let go of the lock it took

        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(programAnswers(preferences.path()));
        firstSaid += first->readAllStandardError();
        QCOMPARE(firstSaid.count(lockMessage), 1);
        endWithStatusZero(*first);
    }

    // A second start facing a copy that holds the folder but does not answer
    // ends on its own, saying so and naming the lock file, while that copy is
    // still stopped.
    void aSecondCopyFacingAStoppedOneEndsAndSaysSo()
    {
        QTemporaryDir preferences;
        std::unique_ptr<QProcess> first = startRunningProgram(preferences.path());
        QVERIFY(first);
        QVERIFY(sendSignal(*first, SIGSTOP));

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        // The first copy stays stopped for 15 s at most.
        const bool endedWhileStopped = QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 15000);
        QVERIFY(sendSignal(*first, SIGCONT));
        QVERIFY(endedWhileStopped);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray said = second->readAllStandardError();
        QVERIFY2(said.contains("message box: Lumenor is already running but does not answer."), said.constData());
        QVERIFY2(said.contains(SingleInstance::lockFileName(dataFolderOf(preferences)).toLocal8Bit()), said.constData());

        QVERIFY(programAnswers(preferences.path()));
        endWithStatusZero(*first);
    }

    // Something listening under the socket's name that sends a byte now and
    // then, never a line, keeps no second start.
    void aPeerThatTricklesBytesKeepsNoSecondCopy()
    {
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(folder));
        QLockFile lock(SingleInstance::lockFileName(folder)); // held by this test, which runs
        QVERIFY(lock.tryLock(0));
        QVERIFY(SocketFolder::makeReady().isEmpty());
        QLocalServer peer;
        QVERIFY(peer.listen(SingleInstance::serverName(folder)));
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, &peer, [&peer] {
            for (QLocalSocket *connection : peer.findChildren<QLocalSocket *>())
                connection->write("x");
        });
        trickle.start(100);

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QVERIFY(!peer.findChildren<QLocalSocket *>().isEmpty()); // it did reach the peer
        QCOMPARE(second->exitCode(), 0);
        const QByteArray said = second->readAllStandardError();
        QVERIFY2(said.contains("message box: Lumenor is already running but does not answer."), said.constData());
    }

    // Where a program of another user holds the abstract name, and the socket
    // folder is that user's too, a copy cannot listen and says why on stderr.
    // With the lock, a second start says that the first does not answer;
    // without it, each copy tells the user plainly what a second start does.
    void aCopyThatCannotListenSaysSo_data()
    {
        QTest::addColumn<bool>("lockable");
        QTest::newRow("with the lock") << true;
        QTest::newRow("where no lock can be made") << false;
    }

    void aCopyThatCannotListenSaysSo()
    {
        QFETCH(bool, lockable);
        if (::getuid() != 0)
            QSKIP("Only root can run a program as another user.");
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        QVERIFY(QDir().mkpath(lockable ? folder : lockFile));
        QTemporaryDir temporary;
        const QString fallback = fallbackIn(temporary.path());
        QVERIFY(makePrivateFolder(fallback));
        QCOMPARE(::chown(QFile::encodeName(fallback).constData(), kNobody, kNobody), 0);
        const EnvironmentSetting noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
        const EnvironmentSetting temporarySetting("TMPDIR", temporary.path());
        const AnotherUsersListener squatter(SingleInstance::abstractServerName(folder).toUtf8());
        QVERIFY(squatter.listening());

        std::unique_ptr<QProcess> first = launchProgram(preferences.path(), reportingProgram());
        const QByteArray plainMessage = "starting Lumenor again would open a second copy that can write over this "
                                        "one's bookmarks";
        const QByteArray wanted = lockable ? QByteArray("Lumenor cannot listen") : plainMessage;
        QByteArray firstSaid;
        QTRY_VERIFY_WITH_TIMEOUT((firstSaid += first->readAllStandardError()).contains(wanted), 60000);
        QVERIFY2(firstSaid.contains("is held by a program of another user"), firstSaid.constData());

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        if (lockable) {
            QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
            QCOMPARE(second->exitCode(), 0);
            const QByteArray said = second->readAllStandardError();
            QVERIFY2(said.contains("message box: Lumenor is already running but does not answer."), said.constData());
            QVERIFY2(said.contains(lockFile.toLocal8Bit()), said.constData());
        } else {
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError()).contains(plainMessage), 60000);
            endWithStatusZero(*second);
        }
        QCOMPARE(first->state(), QProcess::Running);
        endWithStatusZero(*first);
    }

    // Of two copies started at the same moment, one runs and the other brings
    // it forward and ends.
    void twoCopiesStartedTogetherGiveOneWindow()
    {
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir preferences;
            std::unique_ptr<QProcess> copies[] = {launchProgram(preferences.path(), reportingProgram()),
                                                  launchProgram(preferences.path(), reportingProgram())};
            QTRY_VERIFY_WITH_TIMEOUT(
                copies[0]->state() == QProcess::NotRunning || copies[1]->state() == QProcess::NotRunning, 60000);
            const int ended = copies[0]->state() == QProcess::NotRunning ? 0 : 1;
            QProcess &second = *copies[ended];
            QProcess &first = *copies[1 - ended];
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            const QByteArray said = second.readAllStandardError();
            QVERIFY2(!said.contains("message box:"), said.constData());
            QCOMPARE(first.state(), QProcess::Running);
            QVERIFY(programAnswers(preferences.path()));
            endWithStatusZero(first);
        }
    }

    // The socket lives in the user's runtime folder when only the user can
    // enter it and a socket's path there is short enough; otherwise in a
    // folder named with the user id in the temporary folder; where that folder
    // cannot hold it either, under a name in the abstract namespace.
    void theSocketLivesInTheUsersOwnFolder_data()
    {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::addColumn<QString>("fallbackFolder");
        QTest::addColumn<QString>("place"); // runtime, fallback or abstract
        const QString missing = QStringLiteral("missing");
        QTest::newRow("private runtime folder") << "private" << missing << "runtime";
        QTest::newRow("runtime folder others may enter") << "open" << missing << "fallback";
        // Qt makes it, closed to others, as the program starts.
        QTest::newRow("runtime folder missing") << missing << missing << "runtime";
        QTest::newRow("runtime folder a file") << "file" << missing << "fallback";
        QTest::newRow("runtime folder not set") << "unset" << missing << "fallback";
        QTest::newRow("runtime folder too long for a socket's path") << "too long" << missing << "fallback";
        QTest::newRow("fallback folder others may enter") << "unset" << "open" << "abstract";
        QTest::newRow("fallback folder a file") << "unset" << "file" << "abstract";
        QTest::newRow("temporary folder too long for a socket's path") << "unset" << "too long" << "abstract";
    }

    void theSocketLivesInTheUsersOwnFolder()
    {
        QFETCH(QString, runtimeFolder);
        QFETCH(QString, fallbackFolder);
        QFETCH(QString, place);
        QTemporaryDir preferences;
        QTemporaryDir scratch;
        // A socket's path holds at most 106 bytes: a folder of 109, or one of 80
        // with "/lumenor-" and the user id, leaves no room for a name.
        const QString runtime = runtimeFolder == QLatin1String("too long")
            ? pathOfLength(scratch.path(), 109)
            : QDir(scratch.path()).filePath(QStringLiteral("runtime"));
        const QString temporary = fallbackFolder == QLatin1String("too long")
            ? pathOfLength(scratch.path(), 80)
            : QDir(scratch.path()).filePath(QStringLiteral("tmp"));
        const QString fallback = fallbackIn(temporary);
        QVERIFY(makePrivateFolder(temporary));
        if (runtimeFolder == QLatin1String("private") || runtimeFolder == QLatin1String("too long"))
            QVERIFY(makePrivateFolder(runtime));
        else if (runtimeFolder == QLatin1String("open"))
            QVERIFY(makeFolderOpenToOthers(runtime));
        else if (runtimeFolder == QLatin1String("file"))
            QVERIFY(writeFile(runtime, QByteArray()));
        if (fallbackFolder == QLatin1String("open"))
            QVERIFY(makeFolderOpenToOthers(fallback));
        else if (fallbackFolder == QLatin1String("file"))
            QVERIFY(writeFile(fallback, QByteArray()));
        const EnvironmentSetting runtimeSetting(
            "XDG_RUNTIME_DIR", runtimeFolder == QLatin1String("unset") ? std::nullopt : std::optional(runtime));
        const EnvironmentSetting temporarySetting("TMPDIR", temporary);

        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QStringList addresses = listeningAddressesOf(program->processId());
        QCOMPARE(addresses.size(), 1);
        const QString &address = addresses.first();
        if (place == QLatin1String("abstract")) {
            QVERIFY2(address.startsWith(QStringLiteral("@lumenor-%1-").arg(::getuid())), qPrintable(address));
        } else {
            QCOMPARE(QFileInfo(address).path(), place == QLatin1String("runtime") ? runtime : fallback);
            QVERIFY2(QFileInfo(address).fileName().startsWith(QLatin1String("lumenor-")), qPrintable(address));
        }
        endWithStatusZero(*program);
    }

    // Connections that never send their line are closed in the end, however
    // many come, and the program still answers a later copy.
    void connectionsThatSayNothingAreClosed()
    {
        QTemporaryDir preferences;
        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QStringList addresses = listeningAddressesOf(program->processId());
        QCOMPARE(addresses.size(), 1);
        const QString &address = addresses.first();
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < 20; ++i) {
            auto connection = std::make_unique<QLocalSocket>();
            if (address.startsWith(QLatin1Char('@'))) {
                connection->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
                connection->connectToServer(address.mid(1));
            } else {
                connection->connectToServer(address);
            }
            QVERIFY(connection->waitForConnected(60000));
            silent.push_back(std::move(connection));
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(silent.cbegin(), silent.cend(),
                                             [](const auto &connection) {
                                                 return connection->state() == QLocalSocket::UnconnectedState;
                                             }),
                                 60000);
        QVERIFY(programAnswers(preferences.path()));
        endWithStatusZero(*program);
    }
};

LUMENOR_TEST_MAIN(RunningProgramTest)
#include "test_running_program.moc"
