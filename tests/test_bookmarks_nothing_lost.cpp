/*
 * Checks that the bookmark list (lumenor.txt in the test data folder) and each bookmark's comment
 * file keep their bytes through starts, quits and failures. Each test writes files with the
 * support helpers, opens the main window and drives it with clicks, keys and input-method events.
 * It then closes the window and compares the bytes left on disk. Message boxes are answered
 * automatically, and each test checks how many messages were collected in shown and what they say.
 * init empties the data folder before every test, and cleanup gives back the permissions a test
 * may have taken from the list and from comment 20.
 */
#include "test_bookmarks_support.h"

#include <QClipboard>
#include <QPointer>
#include <sys/stat.h>

using namespace bookmarkTest;

// Whatever fails, a reader's bookmarks and comments stay whole: what cannot be
// read or saved is said, and no file is shortened or overwritten by another's text.
class BookmarksLoseNothingTest : public QObject
{
    Q_OBJECT
private:
    // The texts of the messages shown during one test, in order; init clears it so each test's
    // counts start at zero.
    QStringList shown;

    // Gives the owner read and write again, so later reads such as listBytes can open a file that
    // a test had left write-only.
    static void allowEverything(const QString &path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

private slots:
    void init()
    {
        // Each test starts from an empty data folder, so no list or comment from an earlier test
        // is ever loaded.
        emptyDataFolder();
        shown.clear();
    }
    void cleanup()
    {
        // Undoes whatever a test may leave behind: the automatic answers, open windows, and the
        // write-only permissions set on the list and on comment 20.
        stopAnsweringMessageBoxes();
        destroyAllWindows();
        allowEverything(dataFile("lumenor.txt"));
        allowEverything(commentPath("20"));
    }

    void aListOfFiveMegabytesSurvivesAStartAndQuit()
    {
        // Each entry is a name line and a number line; i = 3 gives "…day 3 of many\n33\n". With
        // 100,000 entries the list passes 4.7 million bytes, which is asserted so the test really
        // handles a large file.
        QByteArray list;
        for (int i = 1; i <= 100000; ++i)
            list += "Reading plan through the whole year, day " + QByteArray::number(i) + " of many\n" + QByteArray::number(i * 11) + '\n';
        QVERIFY(list.size() > 4700000);
        writeList(list);
        Window1 *w = openMainWindow();
        // The count is one more than the 100,000 names because the menu's first row is not a
        // bookmark, so the last name sits at index 100000.
        QCOMPARE(w->Bookmarks()->ListCount(), 100001);
        QCOMPARE(w->Bookmarks()->List(100000), QStringLiteral("Reading plan through the whole year, day 100000 of many"));
        // After quitting through the File menu action, the file must hold exactly the bytes
        // written before, so no entry was dropped or reformatted.
        w->FileQuit()->trigger();
        QCOMPARE(listBytes(), list);
    }

    void aListThatCannotBeReadIsNeverReplaced_data()
    {
        // Runs once with a bookmark added after the failed read and once without, since only the
        // first has anything of this run to lose.
        QTest::addColumn<bool>("addOne");
        QTest::newRow("a bookmark added") << true;
        QTest::newRow("nothing added") << false;
    }
    void aListThatCannotBeReadIsNeverReplaced()
    {
        QFETCH(bool, addOne);
        const QByteArray old("Old\n1\n");
        writeList(old);
        // Write-only, so the owner can no longer read the list and the start must fail to load it.
        QFile::setPermissions(dataFile("lumenor.txt"), QFile::WriteOwner);
        // PermissionsBind drops the superuser's permission overrides while it lives;
        // permissionsBind then probes whether a write-only file really cannot be read, and the
        // test is skipped if it can.
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        answerEveryMessageBox("OK", &shown);
        Window1 *w = openMainWindow();
        // Exactly one message at open, and it must report that the list could not be read.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains("could not be read"), qPrintable(shown.first()));
        if (addOne)
            addBookmark(w, "New");
        w->close();
        // Read permission comes back only so the list can be compared; it must still hold the old
        // bytes whatever this run did.
        allowEverything(dataFile("lumenor.txt"));
        QCOMPARE(listBytes(), old);
        if (addOne) {
            QCOMPARE(shown.size(), 3); // at open, at the add, at the close
            QVERIFY2(shown.at(1).contains("were not saved") && !shown.at(1).contains("saved again"),
                     qPrintable(shown.at(1))); // this run never writes that list
            // The closing message must name the list file that was left unwritten.
            QVERIFY2(shown.last().contains("were not saved") && shown.last().contains("lumenor.txt"),
                     qPrintable(shown.last()));
        } else {
            QCOMPARE(shown.size(), 1); // nothing of this run is lost, so nothing more to say
        }
    }

    // A list of 3 GiB is no list this program wrote: the window opens without
    // reading it, and nothing of this run is written over it.
    void aListFarLargerThanAnyWrittenIsLeftAsItIs()
    {
        // 3 << 30 is 3,221,225,472, the figure the opening message must print with its thousands
        // separators.
        const qint64 size = qint64(3) << 30;
        writeList("Old\n1\n");
        QFile list(dataFile("lumenor.txt"));
        QVERIFY(list.resize(size)); // the rest holds no block
        // The inode, size and modification time are taken before and after, so a replaced file or
        // an in-place write would both show up.
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(list.fileName()).constData(), &before), 0);
        answerEveryMessageBox("OK", &shown);
        Window1 *w = openMainWindow();
        // The menu holds only its first row, so nothing of the oversized file was read as
        // bookmarks.
        QCOMPARE(bookmarkNames(w), QStringList{"Bookmarks"});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains("far larger than any") && shown.first().contains("3,221,225,472 bytes"),
                 qPrintable(shown.first()));
        addBookmark(w, "New");
        w->close();
        QCOMPARE(shown.size(), 3); // at open, at the add, at the close
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(list.fileName()).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The first 16 bytes are the six original ones and then ten zero bytes from the resize, so
        // even the head of the file is untouched.
        QCOMPARE(list.read(16), QByteArray("Old\n1\n") + QByteArray(10, '\0'));
    }

    void aCommentKeepsEveryCharacterThroughARestart()
    {
        writeList("A\n10\nB\n20\n");
        // The comment mixes a no-break space, a tab, a Unicode line separator, an accented letter,
        // a character outside the Basic Multilingual Plane (a surrogate pair in QString) and a
        // trailing space, each of which could change in a round trip through bytes.
        const QString comment = QStringLiteral("no\u00a0break,\ttab,\u2028line separator, \u00e9\U0001F4D6\nlast line ");
        Window1 *w = openMainWindow();
        // Row 1 is bookmark "A" with key 10, so its comment lives at commentPath("10"), which is
        // the file named "101.txt".
        chooseBookmark(w, 1);
        w->Comments()->setFocus();
        QInputMethodEvent typed; // characters beyond the keyboard's keys come from the input method
        typed.setCommitString(comment);
        QApplication::sendEvent(w->Comments(), &typed);
        QCOMPARE(w->Comments()->Text(), comment);
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        // Update Comment stores the text as UTF-8 with nothing added or stripped.
        QCOMPARE(commentBytes("10"), comment.toUtf8());
        w->close();
        // Destroying the windows makes the second open a fresh start that has to read the comment
        // back from the file.
        destroyAllWindows();

        w = openMainWindow();
        chooseBookmark(w, 1);
        QCOMPARE(w->Comments()->Text(), comment);
        // A freshly loaded comment counts as unedited, so loading alone leaves nothing to save.
        QVERIFY(!w->commentOwner().commentDirty());
    }

    void carriageReturnsOfOlderCommentFilesComeBackAsLineEnds()
    {
        writeList("A\n10\n");
        // The file holds a Windows line end, a lone carriage return and a UTF-8 no-break space.
        writeComment("10", "one\r\ntwo\rthree\xC2\xA0");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // Both "\r\n" and a lone "\r" come back as "\n", and the no-break space is decoded intact.
        QCOMPARE(w->Comments()->Text(), QStringLiteral("one\ntwo\nthree\u00a0"));
        w->close();
        QCOMPARE(commentBytes("10"), QByteArray("one\r\ntwo\rthree\xC2\xA0")); // not saved unless edited
    }

    void aNewBookmarkWhoseCommentCannotBeSavedIsMadeOnceItCanBe()
    {
        Window1 *w = openMainWindow();
        // The comment is typed before any bookmark exists, so adding the bookmark is what has to
        // store it.
        w->Comments()->SetText("my thoughts");
        QPointer<MyBookmark> dialog = openNameDialog(w);
        QTest::keyClicks(dialog->BookmarkField(), "Name");
        answerEveryMessageBox("OK", &shown);
        {
            // The 4-byte limit is below the 11 bytes of "my thoughts", so the comment write fails;
            // SIGXFSZ is ignored, so the process survives the failed write.
            FileSizeLimit full(4); // the disk takes no comment
            // Return is pressed inside the block; the size limit is lifted when the block ends.
            QTest::keyClick(dialog->BookmarkField(), Qt::Key_Return);
        }
        // QTRY_COMPARE keeps processing events until the message arrives or the wait times out.
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains("comment could not be saved") && !shown.first().contains("An error occurred"),
                 qPrintable(shown.first()));
        // No bookmark was made, and the typed comment stays in the field, still marked as unsaved.
        QCOMPARE(bookmarkNames(w), QStringList{"Bookmarks"});
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my thoughts"));
        QVERIFY(w->commentOwner().commentDirty()); // still to be saved

        // Return again, once the comment can be stored, makes the bookmark once.
        QTest::keyClick(dialog->BookmarkField(), Qt::Key_Return);
        QTRY_VERIFY(dialog.isNull()); // closed, so a third Return has nothing to press
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "Name"}));
        // The new bookmark got key 0, and its comment holds exactly the typed text.
        QCOMPARE(commentBytes("0"), QByteArray("my thoughts"));
        QVERIFY(!w->commentOwner().commentDirty());
    }

    void aCommentFileThatCannotBeReadTakesNoOtherBookmarksText()
    {
        writeList("A\n10\nB\n20\n");
        writeComment("10", "ten");
        // Comment 10 is readable, while comment 20 can be written but not read.
        writeUnreadableComment("20", "twenty");
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // The edit leaves A's comment unsaved, so moving to another bookmark raises the save
        // question.
        typeComment(w, " and more");
        answerEveryMessageBox("OK", &shown); // declines the save question: it has no OK
        chooseBookmark(w, 2);
        // Two messages: the declined save question, then the read failure for comment 20.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.last().contains("could not be read"), qPrintable(shown.last()));
        // The field is empty and not marked edited, so nothing can later carry A's text or an
        // empty text into comment 20's file.
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        w->close();
        allowEverything(commentPath("20"));
        QCOMPARE(commentBytes("20"), QByteArray("twenty"));
        // Neither file changed: A's edit was declined and comment 20 was never written.
        QCOMPARE(commentBytes("10"), QByteArray("ten"));
    }

    void aCommentPathThatIsAFolderReadsAsAnEmptyComment()
    {
        writeList("A\n10\nB\n20\n");
        writeComment("10", "ten");
        // A folder sits where comment 20's file would be.
        QDir().mkpath(commentPath("20"));
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        answerEveryMessageBox("OK", &shown);
        chooseBookmark(w, 2);
        // Only the move to bookmark 2 shows a message, because messages are collected only after
        // bookmark 1 is chosen.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        typeComment(w, "x"); // the user's next edit counts again
        QVERIFY(w->commentOwner().commentDirty());
    }

    // A paste longer than the field holds keeps the field's worth, and that is stored whole.
    void aLongPastedNameKeepsWhatTheFieldHolds()
    {
        // 40,000 "n" characters followed by "end"; the field keeps only its first kMaxChars
        // characters.
        const QString pasted = QString(40000, u'n') + QStringLiteral("end");
        const QString name = pasted.left(TextField::kMaxChars);
        Window1 *w = openMainWindow();
        MyBookmark *dialog = openNameDialog(w);
        QApplication::clipboard()->setText(pasted);
        // Ctrl+V pastes the clipboard into the name field.
        QTest::keyClick(dialog->BookmarkField(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(dialog->BookmarkField()->Text() == name); // QCOMPARE would print it all
        QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
        // Index 1 holds the first bookmark, because row 0 is the menu's first row.
        QVERIFY(w->Bookmarks()->List(1) == name);
        w->close();
        destroyAllWindows();
        // The cut name is also what the list file stores and what the next start reads back.
        QVERIFY(bookmarkNames(openMainWindow()).value(1) == name);
    }

    void aCommentThatCannotBeSavedAtCloseAsksBeforeItIsLost_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("quits");
        // Cancel must keep the window open, and OK lets it close and lose the comment.
        QTest::newRow("stay") << "Cancel" << false;
        QTest::newRow("quit anyway") << "OK" << true;
    }
    void aCommentThatCannotBeSavedAtCloseAsksBeforeItIsLost()
    {
        QFETCH(QString, answer);
        QFETCH(bool, quits);
        writeList("A\n20\n");
        // A folder at comment 20's path makes the comment impossible to store.
        QDir().mkpath(commentPath("20"));
        Window1 *w = openMainWindow();
        answerEveryMessageBox("OK", nullptr); // the comment cannot be read either
        chooseBookmark(w, 1);
        typeComment(w, "precious");
        // The list on disk is replaced with other bytes, so its contents after the close show that
        // the close wrote the window's own list.
        writeList("stale\n1\n");
        answerEveryMessageBox(answer, &shown);
        // QWidget::close returns whether the window really closed: false for Cancel, true for OK.
        QCOMPARE(w->close(), quits);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains("could not be saved") && shown.first().contains("lost"), qPrintable(shown.first()));
        QCOMPARE(listBytes(), QByteArray("A\n20\n")); // written either way
        // The window can still be found only when the user chose to stay.
        QCOMPARE(findImplicitWindow(Window1::fullName()) == w, !quits);
        if (!quits) {
            QCOMPARE(w->Comments()->Text(), QStringLiteral("precious"));
            QVERIFY(w->commentOwner().commentDirty());
            // Once the comment can be stored, the next close stores it and quits.
            QDir().rmdir(commentPath("20"));
            stopAnsweringMessageBoxes();
            QVERIFY(w->close());
            QCOMPARE(commentBytes("20"), QByteArray("precious"));
        }
    }
};

LUMENOR_TEST_MAIN(BookmarksLoseNothingTest)
#include "test_bookmarks_nothing_lost.moc"
