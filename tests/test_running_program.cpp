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
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <optional>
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

    static void endWithStatusZero(QProcess &program)
    {
        QVERIFY(sendSignal(program, SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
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
        const bool reached = QTest::qWaitFor(
            [&] {
                out += program->readAllStandardOutput();
                return out.contains(wanted) || program->state() == QProcess::NotRunning;
            },
            60000);
        if (!reached || !out.contains(wanted)) {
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
        const bool settled = QTest::qWaitFor(
            [&] {
                out += server->readAllStandardOutput();
                return out.contains('\n') || server->state() == QProcess::NotRunning;
            },
            60000);
        if (!settled || !out.contains('\n')) {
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
        const bool settled = QTest::qWaitFor(
            [&] {
                out += program->readAllStandardOutput();
                return out.contains(wanted) || program->state() == QProcess::NotRunning;
            },
            60000);
        if (!settled || !out.contains(wanted)) {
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
        const qint64 deadId = deadProcessId();
        QVERIFY(deadId > 0);
        // The lines a lock file holds: process id, program name, host name, host id, boot id.
        const QByteArray deadCopysLock = QByteArray::number(deadId) + "\nlumenor\n"
            + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
            + QSysInfo::bootUniqueId() + '\n';
        QTest::newRow("lock file") << deadCopysLock << false;
        QTest::newRow("lock file and socket file") << deadCopysLock << true;
        QTest::newRow("empty lock file") << QByteArray() << false;
        QTest::newRow("lock file of garbage and socket file") << QByteArray("\x7f\x01 not a lock\n", 15) << true;
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, socketFileLeft);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(SingleInstance::lockFileName(folder), lock));
        const QString socketFile = SingleInstance::serverName(folder);
        if (socketFileLeft) {
            QVERIFY(SocketFolder::makeReady().isEmpty());
            QVERIFY(writeFile(socketFile, QByteArray()));
        }

        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QByteArray holder = readFile(SingleInstance::lockFileName(folder)).split('\n').value(0);
        QCOMPARE(holder, QByteArray::number(program->processId()));

        endWithStatusZero(*program);
        QVERIFY(!QFile::exists(socketFile));
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(folder)));
    }

    // Where no lock can be made, the first copy says so once and runs on, and
    // its socket alone keeps a second copy out: the second brings the first
    // forward and ends, also when it could lock the folder itself.
    void whereNoLockCanBeMadeTheSocketKeepsOneCopy_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("a folder where the lock file goes") << true << QByteArray("is a folder");
        // A file size limit stands in for a full disk; the second copy has none.
        QTest::newRow("no file can grow") << false << QByteArray("File too large");
    }

    void whereNoLockCanBeMadeTheSocketKeepsOneCopy()
    {
        QFETCH(bool, folderInTheWay);
        QFETCH(QByteArray, reason);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        QVERIFY(QDir().mkpath(folderInTheWay ? lockFile : folder));

        std::unique_ptr<QProcess> first =
            startRunningProgram(preferences.path(), reportingProgram(), folderInTheWay ? RLIM_INFINITY : 8);
        QVERIFY(first);
        const QByteArray lockMessage = "message box: Lumenor cannot lock its data folder";
        QByteArray firstSaid;
        QTRY_VERIFY_WITH_TIMEOUT((firstSaid += first->readAllStandardError()).contains(lockMessage), 60000);
        QVERIFY2(firstSaid.contains(lockFile.toLocal8Bit()) && firstSaid.contains(reason), firstSaid.constData());

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray secondSaid = second->readAllStandardError();
        QVERIFY2(!secondSaid.contains("message box:"), secondSaid.constData());
        QCOMPARE(QFileInfo(lockFile).isDir(), folderInTheWay); // the second let go of the lock it took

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

    // A copy that cannot listen runs on with its lock and says so on stderr; a
    // second copy cannot reach it and says that it does not answer.
    void aCopyThatCannotListenRunsOnAndSaysSo()
    {
        QTemporaryDir preferences;
        QTemporaryDir temporaryFolder;
        // Another user's folder would be refused the same way.
        const QString socketFolder = QDir(temporaryFolder.path()).filePath(QStringLiteral("lumenor-%1").arg(::getuid()));
        QVERIFY(QDir().mkpath(socketFolder));
        QVERIFY(QFile::setPermissions(socketFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                        | QFile::ExeOther));
        const EnvironmentSetting noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
        const EnvironmentSetting temporary("TMPDIR", temporaryFolder.path());

        std::unique_ptr<QProcess> first = launchProgram(preferences.path());
        const QString lockFile = SingleInstance::lockFileName(dataFolderOf(preferences));
        QByteArray firstSaid;
        QTRY_VERIFY_WITH_TIMEOUT((firstSaid += first->readAllStandardError()).contains("Lumenor cannot listen"), 60000);
        QVERIFY2(firstSaid.contains(socketFolder.toLocal8Bit()), firstSaid.constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 60000);

        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray said = second->readAllStandardError();
        QVERIFY2(said.contains("message box: Lumenor is already running but does not answer."), said.constData());
        QVERIFY2(said.contains(lockFile.toLocal8Bit()), said.constData());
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
    // enter it, and otherwise in a folder named with the user id.
    void theSocketLivesInTheUsersOwnFolder_data()
    {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::addColumn<bool>("used");
        QTest::newRow("private runtime folder") << QStringLiteral("private") << true;
        QTest::newRow("runtime folder others may enter") << QStringLiteral("open") << false;
        QTest::newRow("runtime folder missing") << QStringLiteral("missing") << false;
        QTest::newRow("runtime folder a file") << QStringLiteral("file") << false;
        QTest::newRow("runtime folder not set") << QStringLiteral("unset") << false;
    }

    void theSocketLivesInTheUsersOwnFolder()
    {
        QFETCH(QString, runtimeFolder);
        QFETCH(bool, used);
        QTemporaryDir scratch;
        const QString runtime = QDir(scratch.path()).filePath(QStringLiteral("runtime"));
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (runtimeFolder == QLatin1String("private") || runtimeFolder == QLatin1String("open")) {
            QVERIFY(QDir().mkpath(runtime));
            const QFile::Permissions others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
            QVERIFY(QFile::setPermissions(runtime, runtimeFolder == QLatin1String("private") ? owner : owner | others));
        } else if (runtimeFolder == QLatin1String("file")) {
            QVERIFY(writeFile(runtime, QByteArray()));
        }
        const EnvironmentSetting setting("XDG_RUNTIME_DIR",
                                         runtimeFolder == QLatin1String("unset") ? std::nullopt : std::optional(runtime));

        const QFileInfo socket(SingleInstance::serverName(scratch.path()));
        const QString fallback = QDir(QDir::tempPath()).filePath(QStringLiteral("lumenor-%1").arg(::getuid()));
        QCOMPARE(socket.path(), used ? runtime : fallback);
        QVERIFY(socket.fileName().startsWith(QLatin1String("lumenor-")));
    }
};

LUMENOR_TEST_MAIN(RunningProgramTest)
#include "test_running_program.moc"
