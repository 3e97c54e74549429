#include "ProgramSupport.h"
#include "shell/SingleInstance.h"
#include "shell/ShowRequest.h"
#include "shell/SocketFolder.h"
#include "shell/SocketPlacement.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>

// The real program in child processes: one copy per data folder, through the
// folder's lock and the running copy's socket.
class OneCopyTest : public QObject
{
    Q_OBJECT

private slots:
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

    // A lock is stale when its process has died, when it names the very
    // process that finds it (a container gives a restarted program the same
    // id), and when it names no owner (a crash or a power cut before its
    // content reached the disk) while no copy answers; whatever its mode or
    // owner.
    void lockOfACrashedCopyIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<bool>("socketFileLeft");
        QTest::addColumn<qint64>("lockSize"); // 0: as long as `lock`; else filled up with zero bytes
        QTest::addColumn<int>("mode");        // of the lock file; -1: as made
        QTest::addColumn<bool>("anotherUsers");
        QTest::addColumn<bool>("namesTheProgram"); // then written by the program's own process, not `lock`
        const QByteArray deadCopys = deadCopysLock();
        QVERIFY(!deadCopys.isEmpty());
        QTest::newRow("lock file") << deadCopys << false << qint64(0) << -1 << false << false;
        QTest::newRow("lock file and socket file") << deadCopys << true << qint64(0) << -1 << false << false;
        QTest::newRow("empty lock file") << QByteArray() << false << qint64(0) << -1 << false << false;
        QTest::newRow("lock file of garbage and socket file")
            << QByteArray("\x7f\x01 not a lock\n", 15) << true << qint64(0) << -1 << false << false;
        // Far too large to be a lock, and one line: it is not read whole.
        QTest::newRow("lock file of 16 MiB") << QByteArray("\x7f garbage") << false << qint64(16 << 20) << -1 << false
                                             << false;
        QTest::newRow("lock file naming the program's own process")
            << QByteArray() << false << qint64(0) << -1 << false << true;
        QTest::newRow("lock file of mode 000") << deadCopys << false << qint64(0) << 0 << false << false;
        // As a start through sudo leaves it.
        QTest::newRow("lock file of another user, mode 644") << deadCopys << false << qint64(0) << 0644 << true << false;
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, socketFileLeft);
        QFETCH(qint64, lockSize);
        QFETCH(int, mode);
        QFETCH(bool, anotherUsers);
        QFETCH(bool, namesTheProgram);
        if (anotherUsers && ::getuid() != 0)
            QSKIP("Only root can give a file to another user.");
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        QVERIFY(QDir().mkpath(folder));
        if (!namesTheProgram)
            QVERIFY(writeFile(lockFile, lock));
        if (lockSize > 0)
            QVERIFY(QFile::resize(lockFile, lockSize));
        if (mode >= 0)
            QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), mode_t(mode)), 0);
        if (anotherUsers)
            QCOMPARE(::chown(QFile::encodeName(lockFile).constData(), kNobody, kNobody), 0);
        const QString socketFile = SocketPlacement::socketFile(folder);
        if (socketFileLeft) {
            QVERIFY(SocketFolder::makeReady().isEmpty());
            QVERIFY(writeFile(socketFile, QByteArray()));
        }

        std::unique_ptr<QProcess> program = namesTheProgram
            ? launchProgramNamedInItsLock(preferences.path(), lockFile)
            : launchProgramBoundByFileModes(preferences.path(), reportingProgram());
        QVERIFY2(waitUntilAnswering(*program, preferences.path()), program->readAllStandardError().constData());
        const QByteArray holder = readFile(lockFile).split('\n').value(0);
        QCOMPARE(holder, QByteArray::number(program->processId()));
        const QByteArray said = program->readAllStandardError();
        QVERIFY2(!said.contains("message box:"), said.constData());
        if (lockSize > 0) {
            const qint64 bytesRead = bytesReadBy(program->processId());
            QVERIFY2(bytesRead >= 0 && bytesRead < lockSize, qPrintable(QString::number(bytesRead)));
        }

        endWithStatusZero(*program);
        QVERIFY(!QFile::exists(socketFile));
        QVERIFY(!QFile::exists(lockFile));
    }

    // A file of a lock's size can still keep Qt's lock calls waiting in
    // open(): here a lease that another program holds on it. A termination
    // signal then ends the start at once, with status 0, while the open
    // still waits.
    void aSignalEndsAStartWaitingAtTheLock_data()
    {
        QTest::addColumn<int>("mode");      // of the lock file, which names a process that has ended
        QTest::addColumn<QString>("leased"); // the path after the lock's name
        QTest::newRow("the lock file leased") << 0644 << QString();
        // The lock cannot be read, so that this program removes it itself.
        QTest::newRow("the removal lock leased while an unreadable lock goes") << 0 << QStringLiteral(".rmlock");
    }

    void aSignalEndsAStartWaitingAtTheLock()
    {
        QFETCH(int, mode);
        QFETCH(QString, leased);
        if (FileLease::breakTime() < 30)
            QSKIP("The system breaks a lease too soon for a start to be seen waiting for one.");
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        QVERIFY(QDir().mkpath(folder));
        const QByteArray deadCopys = deadCopysLock();
        QVERIFY(!deadCopys.isEmpty());
        QVERIFY(writeFile(lockFile, deadCopys));
        QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), mode_t(mode)), 0);
        if (!leased.isEmpty())
            QVERIFY(writeFile(lockFile + leased, deadCopys));
        std::optional<FileLease> lease(std::in_place, lockFile + leased);
        if (!lease->held())
            QSKIP("No lease can be taken on a file here.");

        std::unique_ptr<QProcess> program = launchProgramBoundByFileModes(preferences.path(), reportingProgram());
        QTRY_VERIFY_WITH_TIMEOUT(lease->holdsBackAReader(), 60000);
        QVERIFY(sendSignal(*program, SIGTERM));
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 60000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(lease->holdsBackAReader()); // it ended while its open waited
        lease.reset();
        QCOMPARE(readFile(lockFile + leased), deadCopys);
        QVERIFY(QFile::exists(lockFile));
    }

    // Where no lock can be made, the first copy says so once and runs on, and
    // its socket alone keeps a second copy out: the second brings the first
    // forward and ends, also when it could lock the folder itself. Nothing at
    // the lock's path, or at the paths of the locks that guard a stale lock's
    // removal, is opened unless it is a file: a pipe would keep the start
    // waiting without end. A stale lock that cannot be removed is said to be
    // one. The socket finds a place of this user's also where the usual ones
    // cannot hold it.
    void whereNoLockCanBeMadeTheSocketKeepsOneCopy_data()
    {
        QTest::addColumn<QString>("inTheWay"); // at the lock's path; empty: nothing
        QTest::addColumn<int>("removalLocks"); // inTheWay is there, after the lock's name and this many ".rmlock";
                                               // stale locks before it
        QTest::addColumn<QString>("socketFolder");
        QTest::addColumn<QByteArray>("reason");
        const QString usual = QStringLiteral("usual");
        QTest::newRow("a folder where the lock file goes") << "folder" << 0 << usual << QByteArray("is a folder");
        // A file size limit stands in for a full disk; the second copy has none.
        QTest::newRow("no file can grow") << QString() << 0 << usual << QByteArray("File too large");
        QTest::newRow("a pipe where the lock file goes") << "pipe" << 0 << usual << QByteArray("is not an ordinary file");
        QTest::newRow("a link to /dev/zero where the lock file goes")
            << "link to /dev/zero" << 0 << usual << QByteArray("is not an ordinary file");
        QTest::newRow("a pipe where the removal lock goes")
            << "pipe" << 1 << usual << QByteArray(".rmlock is not an ordinary file");
        QTest::newRow("a link to /dev/zero where the removal lock goes")
            << "link to /dev/zero" << 1 << usual << QByteArray(".rmlock is not an ordinary file");
        QTest::newRow("a pipe where the removal lock's removal lock goes")
            << "pipe" << 2 << usual << QByteArray(".rmlock.rmlock is not an ordinary file");
        QTest::newRow("a stale lock in a folder closed to writing")
            << "closed folder" << 0 << usual << QByteArray("no other copy of Lumenor is running, but the old lock file");
        QTest::newRow("a runtime folder too long for a socket's path")
            << "folder" << 0 << "runtime too long" << QByteArray("is a folder");
        // Another user's folder would be refused the same way.
        QTest::newRow("a fallback folder others may enter")
            << "folder" << 0 << "fallback open" << QByteArray("is a folder");
        QTest::newRow("a file where the fallback folder goes")
            << "folder" << 0 << "fallback a file" << QByteArray("is a folder");
    }

    void whereNoLockCanBeMadeTheSocketKeepsOneCopy()
    {
        QFETCH(QString, inTheWay);
        QFETCH(int, removalLocks);
        QFETCH(QString, socketFolder);
        QFETCH(QByteArray, reason);
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        const QString lockFile = SingleInstance::lockFileName(folder);
        const QString inTheWayPath = lockFile + QStringLiteral(".rmlock").repeated(removalLocks);
        QVERIFY(QDir().mkpath(inTheWay == QLatin1String("folder") ? inTheWayPath : folder));
        const bool closedFolder = inTheWay == QLatin1String("closed folder");
        const QByteArray deadCopys = deadCopysLock();
        QVERIFY(!deadCopys.isEmpty());
        for (QString path = lockFile; path != inTheWayPath; path += QStringLiteral(".rmlock"))
            QVERIFY(writeFile(path, deadCopys));
        if (inTheWay == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(inTheWayPath).constData(), 0600), 0);
        else if (inTheWay == QLatin1String("link to /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), inTheWayPath));
        else if (closedFolder)
            QVERIFY(writeFile(lockFile, deadCopys));
        const QByteArray folderPath = QFile::encodeName(folder);
        if (closedFolder)
            QCOMPARE(::chmod(folderPath.constData(), 0555), 0);
        const auto reopenFolder = qScopeGuard([&] { ::chmod(folderPath.constData(), 0755); });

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

        std::unique_ptr<QProcess> first = launchProgramBoundByFileModes(preferences.path(), reportingProgram(),
                                                                        inTheWay.isEmpty() ? 8 : RLIM_INFINITY);
        const QByteArray lockMessage = "message box: Lumenor cannot lock its data folder";
        QByteArray firstSaid;
        QTRY_VERIFY_WITH_TIMEOUT((firstSaid += first->readAllStandardError()).contains(lockMessage), 60000);
        QVERIFY2(firstSaid.contains(lockFile.toLocal8Bit()) && firstSaid.contains(reason), firstSaid.constData());
        QVERIFY2(firstSaid.contains("from another login or another computer"), firstSaid.constData());
        QVERIFY2(!firstSaid.contains("cannot listen"), firstSaid.constData());

        std::unique_ptr<QProcess> second = launchProgramBoundByFileModes(preferences.path(), reportingProgram());
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 60000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray secondSaid = second->readAllStandardError();
        QVERIFY2(!secondSaid.contains("message box:"), secondSaid.constData());
        // The second let go of the lock it took.
        QCOMPARE(QFileInfo(lockFile).isDir(), inTheWay == QLatin1String("folder") && removalLocks == 0);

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
        QVERIFY(peer.listen(SocketPlacement::socketFile(folder)));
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
    // With the lock, a second start says that it cannot tell whether the
    // first runs, and gives no advice to remove the lock of what may be a
    // running copy; without it, each copy tells the user plainly what a
    // second start does.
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
        const AnotherUsersListener squatter(SocketPlacement::abstractName(folder).toUtf8());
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
            QVERIFY2(said.contains("message box: Lumenor cannot tell whether it is already running"), said.constData());
            QVERIFY2(said.contains("a program of another user holds the name "
                                   + SocketPlacement::abstractName(folder).toLocal8Bit()),
                     said.constData());
            QVERIFY2(!said.contains("remove"), said.constData());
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

    // A start asks at every address where a copy of this user may listen
    // before it listens anywhere, so it finds the running copy also when the
    // socket folders have changed since that copy started. Without a lock the
    // second start would otherwise run as a second copy; with one, it would
    // say that the first does not answer.
    void aSecondStartFindsTheFirstWhereverItListens_data()
    {
        QTest::addColumn<QString>("fallbackBefore"); // the fallback folder as the first copy starts
        QTest::addColumn<QString>("change");         // between the two starts
        QTest::addColumn<bool>("lockable");
        QTest::newRow("another user's fallback folder, then removed") << "another user's" << "removed" << false;
        QTest::newRow("a fallback folder others may enter, then removed") << "open" << "removed" << false;
        QTest::newRow("a fallback folder others may enter, then closed to them") << "open" << "closed" << false;
        QTest::newRow("a file where the fallback folder goes, then removed, with the lock")
            << "file" << "removed" << true;
        QTest::newRow("no runtime folder, then one") << "private" << "runtime folder set" << false;
        QTest::newRow("no runtime folder, then one, with the lock") << "private" << "runtime folder set" << true;
    }

    void aSecondStartFindsTheFirstWhereverItListens()
    {
        QFETCH(QString, fallbackBefore);
        QFETCH(QString, change);
        QFETCH(bool, lockable);
        if (fallbackBefore == QLatin1String("another user's") && ::getuid() != 0)
            QSKIP("Only root can make a folder of another user's.");
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(lockable ? folder : SingleInstance::lockFileName(folder)));
        QTemporaryDir scratch;
        const QString temporary = QDir(scratch.path()).filePath(QStringLiteral("tmp"));
        const QString runtime = QDir(scratch.path()).filePath(QStringLiteral("runtime"));
        QVERIFY(makePrivateFolder(temporary) && makePrivateFolder(runtime));
        const QString fallback = fallbackIn(temporary);
        if (fallbackBefore == QLatin1String("another user's")) {
            QVERIFY(makePrivateFolder(fallback));
            QCOMPARE(::chown(QFile::encodeName(fallback).constData(), kNobody, kNobody), 0);
        } else if (fallbackBefore == QLatin1String("open")) {
            QVERIFY(makeFolderOpenToOthers(fallback));
        } else if (fallbackBefore == QLatin1String("file")) {
            QVERIFY(writeFile(fallback, QByteArray()));
        } else {
            QVERIFY(makePrivateFolder(fallback));
        }
        const EnvironmentSetting temporarySetting("TMPDIR", temporary);
        std::optional<EnvironmentSetting> runtimeSetting;
        runtimeSetting.emplace("XDG_RUNTIME_DIR", std::nullopt);
        std::unique_ptr<QProcess> first = startRunningProgram(preferences.path(), reportingProgram());
        QVERIFY(first);

        if (change == QLatin1String("removed")) {
            QVERIFY(QFileInfo(fallback).isDir() ? QDir(fallback).removeRecursively() : QFile::remove(fallback));
        } else if (change == QLatin1String("closed")) {
            QVERIFY(makePrivateFolder(fallback));
        } else {
            runtimeSetting.reset();
            runtimeSetting.emplace("XDG_RUNTIME_DIR", runtime);
        }
        std::unique_ptr<QProcess> second = launchProgram(preferences.path(), reportingProgram());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning
                                     || (said += second->readAllStandardError()).contains("message box:"),
                                 60000);
        said += second->readAllStandardError();
        QVERIFY2(!said.contains("message box:"), said.constData());
        QCOMPARE(second->state(), QProcess::NotRunning);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);

        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(programAnswers(preferences.path()));
        endWithStatusZero(*first);
    }

    // Where no lock can be made and a copy killed outright has left its
    // socket file behind, of two copies started at the same moment only one
    // takes the socket's place: the other brings it forward and ends. Each
    // round ends the running copy the same way for the next; the two starts
    // meet in another order each time.
    void twoCopiesStartedTogetherAfterAKilledOneGiveOneWindow()
    {
        QTemporaryDir preferences;
        const QString folder = dataFolderOf(preferences);
        QVERIFY(QDir().mkpath(SingleInstance::lockFileName(folder)));
        const QString socketFile = SocketPlacement::socketFile(folder);
        const QByteArray lockMessage = "message box: Lumenor cannot lock its data folder";
        std::unique_ptr<QProcess> running = startRunningProgram(preferences.path(), reportingProgram());
        QVERIFY(running);
        for (int round = 0; round < 40; ++round) {
            QVERIFY(sendSignal(*running, SIGKILL));
            QTRY_COMPARE_WITH_TIMEOUT(running->state(), QProcess::NotRunning, 60000);
            QVERIFY(QFileInfo::exists(socketFile));
            std::unique_ptr<QProcess> copies[] = {launchProgram(preferences.path(), reportingProgram()),
                                                  launchProgram(preferences.path(), reportingProgram())};
            QByteArray said[2];
            const auto runs = [&](int copy) {
                return (said[copy] += copies[copy]->readAllStandardError()).contains(lockMessage);
            };
            QTRY_VERIFY_WITH_TIMEOUT(copies[0]->state() == QProcess::NotRunning
                                         || copies[1]->state() == QProcess::NotRunning || (runs(0) && runs(1)),
                                     60000);
            const int ended = copies[0]->state() == QProcess::NotRunning ? 0 : 1;
            QProcess &second = *copies[ended];
            QVERIFY2(second.state() == QProcess::NotRunning, "both copies run");
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            said[ended] += second.readAllStandardError();
            QVERIFY2(!said[ended].contains("message box:"), said[ended].constData());
            QCOMPARE(copies[1 - ended]->state(), QProcess::Running);
            QVERIFY(programAnswers(preferences.path()));
            running = std::move(copies[1 - ended]);
        }
        endWithStatusZero(*running);
        QVERIFY(!QFileInfo::exists(socketFile));
    }

    // The name in the abstract namespace is open to every user: the running
    // copy ends a connection from another user's program there without
    // acting on its request or answering it.
    void anotherUserGetsNoAnswerUnderTheAbstractName()
    {
        if (::getuid() != 0)
            QSKIP("Only root can run a program as another user.");
        QTemporaryDir preferences;
        QTemporaryDir temporary;
        QVERIFY(writeFile(fallbackIn(temporary.path()), QByteArray())); // so the copy listens under the name
        const EnvironmentSetting noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
        const EnvironmentSetting temporarySetting("TMPDIR", temporary.path());
        std::unique_ptr<QProcess> program = startRunningProgram(preferences.path());
        QVERIFY(program);
        const QByteArray name = SocketPlacement::abstractName(dataFolderOf(preferences)).toUtf8();
        QCOMPARE(listeningAddressesOf(program->processId()), QStringList(QLatin1Char('@') + QString::fromUtf8(name)));

        const AnotherUsersRequest request = requestAsAnotherUser(name, showRequestLine());
        QVERIFY(request.connected);
        QCOMPARE(request.answer, QByteArray());
        QCOMPARE(program->state(), QProcess::Running);
        QVERIFY(programAnswers(preferences.path()));
        endWithStatusZero(*program);
    }
};

LUMENOR_TEST_MAIN(OneCopyTest)
#include "test_one_copy.moc"
