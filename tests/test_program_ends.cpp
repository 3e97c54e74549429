#include "ProgramSupport.h"
#include "shell/SingleInstance.h"

#include <QStandardPaths>

// The real program in child processes: how it ends on a termination signal, at
// the desktop session's end, at the close and when its X server goes away, and
// what its exit status says about the saves.
class ProgramEndsTest : public QObject
{
    Q_OBJECT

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
};

LUMENOR_TEST_MAIN(ProgramEndsTest)
#include "test_program_ends.moc"
