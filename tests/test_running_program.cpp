#include "TestSupport.h"
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>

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

    void lockOfACrashedCopyIsTakenOver_data()
    {
        QTest::addColumn<bool>("socketFileLeft");
        QTest::newRow("lock file") << false;
        QTest::newRow("lock file and socket file") << true;
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QFETCH(bool, socketFileLeft);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(folder));
        const qint64 deadId = deadProcessId();
        QVERIFY(deadId > 0);
        // The lines a lock file holds: process id, program name, host name, host id, boot id.
        const QByteArray lock = QByteArray::number(deadId) + "\nlumenor\n" + QSysInfo::machineHostName().toUtf8() + '\n'
            + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
        QVERIFY(writeFile(SingleInstance::lockFileName(folder), lock));
        const QString socketFile = QDir(QDir::tempPath()).filePath(SingleInstance::serverName(folder));
        if (socketFileLeft)
            QVERIFY(writeFile(socketFile, QByteArray()));

        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QByteArray holder = readFile(SingleInstance::lockFileName(folder)).split('\n').value(0);
        QCOMPARE(holder, QByteArray::number(program->processId()));

        QVERIFY(sendSignal(*program, SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(!QFile::exists(socketFile));
    }
};

LUMENOR_TEST_MAIN(RunningProgramTest)
#include "test_running_program.moc"
