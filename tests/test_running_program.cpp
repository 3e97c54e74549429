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
            QCOMPARE(readFile(listFile), QByteArray("Psalm 23\r\n12345\r\n")); // the old list stays whole
            QVERIFY2(reported.contains("bookmarks could not be saved"), reported.constData());
        } else {
            QCOMPARE(readFile(listFile), QByteArray("Psalm 23\n12345\n"));
        }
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
