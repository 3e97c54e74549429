/*
 * Drives the program through bad files and a failing disk: a data folder that is a plain file, is
 * removed or turns read-only, a comment path that is a folder, huge or random lists, and a
 * ten-megabyte comment. Each test works through run, which opens the main window, acts on it and
 * closes it, so every check also covers what the close writes. init answers every message box with
 * OK and collects the texts in shown. cleanup gives the data folder back its owner permissions so
 * the next init can empty it.
 */
#include "test_bookmarks_support.h"

#include <QRandomGenerator>

using namespace bookmarkTest;

// Bad files and a failing disk: the program reports what it cannot do, never
// crashes, and loses no bookmark or comment that it had.
class FaultTest : public QObject
{
    Q_OBJECT
private:
    // The texts of the messages shown during one test, in order.
    QStringList shown;

    // Entry i is "Bookmark i" followed by the number 7·i; i = 2 gives "Bookmark 2\n14\n".
    static QByteArray numberedList(int count)
    {
        QByteArray list;
        for (int i = 1; i <= count; ++i)
            list += "Bookmark " + QByteArray::number(i) + '\n' + QByteArray::number(i * 7) + '\n';
        return list;
    }

    // A run: open, let `act` work on the window, close it as the user does.
    template <typename Act>
    void run(Act act)
    {
        Window1 *w = openMainWindow();
        act(w);
        // Closing as the user does writes whatever the run changed; destroying the windows makes
        // the next run a fresh start.
        w->close();
        destroyAllWindows();
    }

private slots:
    void init()
    {
        QFile::remove(testDataFolder()); // the plain file one test leaves in its place
        emptyDataFolder();
        shown.clear();
        answerEveryMessageBox(QStringLiteral("OK"), &shown);
    }
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
        // Undoes the read-only folder of the last test, so the next init can empty it.
        QFile::setPermissions(testDataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aDataFolderThatIsAPlainFileIsReportedAndLeftAlone()
    {
        QDir(testDataFolder()).removeRecursively();
        // A plain file takes the data folder's place, so nothing can be stored inside it.
        writeFile(testDataFolder(), "not a folder");
        run([](Window1 *w) {
            addBookmark(w, QStringLiteral("Here"));
            w->Comments()->SetText(QStringLiteral("a thought"));
            QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        });
        // The add that cannot store its comment, Update Comment with no
        // bookmark, then the close, which names the text it would lose.
        QCOMPARE(shown.size(), 3);
        // The first message is from the add, which had to report that the bookmark was not added.
        QVERIFY2(shown[0].contains(QStringLiteral("not added")), qPrintable(shown[0]));
        QVERIFY2(shown[2].contains(QStringLiteral("belongs to no bookmark")), qPrintable(shown[2]));
        // The plain file was neither removed nor overwritten.
        QCOMPARE(readFile(testDataFolder()), QByteArray("not a folder"));
    }

    void aDataFolderRemovedWhileRunningIsMadeAgainAtClose()
    {
        writeList("Kept\n42\n");
        run([](Window1 *w) {
            // The folder vanishes after the start, so only the writes of this run can find it
            // missing.
            QDir(testDataFolder()).removeRecursively();
            addBookmark(w, QStringLiteral("New"));
        });
        // The new bookmark is appended with the number 0, the folder is made again, and no message
        // appears.
        QCOMPARE(listBytes(), QByteArray("Kept\n42\nNew\n0\n"));
        QVERIFY(shown.isEmpty());
    }

    void aCommentFileThatIsAFolderBreaksNothingElse()
    {
        writeList("Odd\n5\nPlain\n9\n");
        QDir().mkpath(commentPath(QStringLiteral("5")));
        writeComment(QStringLiteral("9"), "nine");
        run([](Window1 *w) {
            chooseBookmark(w, 1);
            typeComment(w, QStringLiteral("edited"));
            QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
            QVERIFY(w->commentOwner().commentDirty()); // nothing stored it
            chooseBookmark(w, 2);
            QCOMPARE(w->Comments()->Text(), QStringLiteral("nine"));
        });
        // At least one message reports that the comment could not be stored.
        QVERIFY(!shown.isEmpty());
        // The folder, the other comment and the list all come out unchanged.
        QVERIFY(QFileInfo(commentPath(QStringLiteral("5"))).isDir());
        QCOMPARE(commentBytes(QStringLiteral("9")), QByteArray("nine"));
        QCOMPARE(listBytes(), QByteArray("Odd\n5\nPlain\n9\n"));
    }

    void aHundredThousandBookmarksComeBackWhole()
    {
        const QByteArray list = numberedList(100000);
        writeList(list);
        // 100,001 rows: the menu's first row plus the 100,000 entries.
        run([](Window1 *w) { QCOMPARE(w->Bookmarks()->ListCount(), 100001); });
        QCOMPARE(listBytes(), list);
    }

    void aFileOfRandomBytesKeepsWhatWasRead()
    {
        // A fixed seed gives the same random bytes on every run of the test.
        QRandomGenerator random(20261212);
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        writeList(bytes);
        QStringList firstNames;
        run([&](Window1 *w) { firstNames = bookmarkNames(w); });
        QStringList secondNames;
        run([&](Window1 *w) { secondNames = bookmarkNames(w); });
        // Whatever the first run made of the random bytes and wrote back, the second run must read
        // the same names.
        QCOMPARE(secondNames, firstNames);
    }

    void aTenMegabyteCommentIsStoredAndReadBack()
    {
        writeList("Long\n3\nShort\n4\n");
        QString comment;
        // Whole sentences are appended until the text reaches at least 10 MiB, so it ends a little
        // over that size.
        comment.reserve(10 * 1024 * 1024);
        while (comment.size() < 10 * 1024 * 1024)
            comment += QStringLiteral("In the beginning was the Word, and the Word was with God.\n");
        run([&](Window1 *w) {
            chooseBookmark(w, 1);
            w->Comments()->SetText(comment);
            // The typed "!" is the user's edit that marks the comment as changed before it is
            // saved.
            typeComment(w, QStringLiteral("!"));
            QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
            chooseBookmark(w, 2);
            // Moving away and back loads the comment again from its file.
            chooseBookmark(w, 1);
            QCOMPARE(w->Comments()->Text(), comment + QLatin1Char('!'));
        });
        // One extra byte for the "!", which is a single byte in UTF-8.
        QCOMPARE(commentBytes(QStringLiteral("3")).size(), comment.toUtf8().size() + 1);
        QVERIFY(shown.isEmpty());
    }

    void aReadOnlyDataFolderKeepsTheOldList()
    {
        writeList("Old\n1\n");
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        run([](Window1 *w) {
            // The folder turns read-only after the start, so the list was read but nothing new can
            // be written.
            QFile::setPermissions(testDataFolder(), QFile::ReadOwner | QFile::ExeOwner);
            addBookmark(w, QStringLiteral("New"));
        });
        // The list keeps its old bytes.
        QCOMPARE(listBytes(), QByteArray("Old\n1\n"));
        // The add stops at its comment; the close has nothing to lose.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("not added")), qPrintable(shown[0]));
    }
};

LUMENOR_TEST_MAIN(FaultTest)
#include "test_faults.moc"
