/*
 * Drives the main window through its comment field and its Update and Clear buttons. Each case
 * checks three things: the bytes stored for a scroll position, the text the field shows, and the
 * comment owner's dirty flag. Every case starts from an emptied data folder and ends with
 * message-box answering stopped and all windows destroyed, so no file or dialog carries over to
 * the next case. The cases cover the blank shown after an empty save, program writes that must not
 * mark the field, exact round trips of pasted text, positions shared by two bookmarks, the title
 * row, a file removed while running and a write cut short by a size limit.
 */
#include "test_bookmarks_support.h"

using namespace bookmarkTest;

// The comment field, its change flags and the comment files.
class BookmarkCommentsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each case starts from an empty data folder, so every file a check reads was written by that
    // case.
    void init() { emptyDataFolder(); }
    void cleanup()
    {
        // Queued answers are cleared so that none is left over for a box in the next case.
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    // Saving an empty field writes an empty file, yet afterwards the field shows a single blank
    // and is not marked. A second save stores that blank as one byte, and only a later typed
    // character marks the field again.
    void savingAnEmptyCommentLeavesASingleBlankUnmarked()
    {
        writeList("A\n10\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QCOMPARE(commentBytes("10"), QByteArray());
        QCOMPARE(w->Comments()->Text(), QString(" "));
        QVERIFY(!w->commentOwner().commentDirty());
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton); // saved again before any edit
        QCOMPARE(commentBytes("10"), QByteArray(" "));
        typeComment(w, "x"); // the very next edit is the user's
        QVERIFY(w->commentOwner().commentDirty());
    }

    // A save clears the mark, and the very next typed character must set it again, so the save
    // cannot swallow the edit that follows it.
    void theNextEditAfterASaveMarksTheComment()
    {
        writeList("A\n10\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, "text");
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QVERIFY(!w->commentOwner().commentDirty());
        typeComment(w, "!");
        QVERIFY(w->commentOwner().commentDirty());
    }

    void everyProgramWriteOfTheFieldIsOneChange()
    {
        writeList("A\n10\n");
        Window1 *w = openMainWindow();
        // The window is shown and made active so that the focus check below sees real keyboard
        // focus.
        w->Show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        chooseBookmark(w, 1);
        // Clearing an already empty field is the program's change each time ...
        QTest::mouseClick(w->ClearComment(), Qt::LeftButton);
        QTest::mouseClick(w->ClearComment(), Qt::LeftButton);
        QVERIFY(!w->commentOwner().commentDirty());
        // Clear leaves the keyboard focus in the comment field, so the typing that follows goes
        // into it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Comments()));
        // ... so that the user's next edit counts.
        typeComment(w, "y");
        QVERIFY(w->commentOwner().commentDirty());
    }

    // The rows cover embedded blanks and tabs, line ends at both ends, text outside Latin
    // including a character that needs a surrogate pair, a lone blank, and mixed CR LF and CR
    // endings.
    void commentsReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("several lines") << QStringLiteral("In the beginning\nwas the Word.\n\n  indented\tand tabbed");
        QTest::newRow("line ends at both ends") << QStringLiteral("\n\nmiddle\n\n");
        QTest::newRow("beyond Latin") << QStringLiteral("\u05d1\u05b0\u05bc\u05e8\u05b5\u05d0\u05e9\u05b4\u05c1\u05d9\u05ea \u1f10\u03bd \u1f00\u03c1\u03c7\u1fc7 \U0001F4D6");
        QTest::newRow("a single blank") << QStringLiteral(" ");
        QTest::newRow("pasted CR LF and CR line ends") << QStringLiteral("one\r\ntwo\rthree");
    }
    void commentsReadBackUnchanged()
    {
        QFETCH(QString, comment);
        writeList("A\n10\nB\n20\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        w->Comments()->selectAll();
        w->Comments()->insertPlainText(comment); // as a paste does
        // The expected text is what the field shows after the paste, not the row's raw text,
        // because the field may turn pasted line ends into its own. The check is that what is
        // shown is exactly what gets stored and read back.
        const QString shown = w->Comments()->Text();
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QCOMPARE(commentBytes("10"), shown.toUtf8());
        // Choosing B and then A again reloads A's comment from its file, and that reload must not
        // mark the field.
        chooseBookmark(w, 2);
        chooseBookmark(w, 1);
        QCOMPARE(w->Comments()->Text(), shown);
        QVERIFY(!w->commentOwner().commentDirty());
    }

    // Clear alone changes only the field and leaves it unmarked, so closing afterwards stores
    // nothing and the file keeps "stored".
    void clearThenCloseKeepsTheStoredComment()
    {
        writeList("A\n10\n");
        writeComment("10", "stored");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        QTest::mouseClick(w->ClearComment(), Qt::LeftButton);
        w->close();
        QCOMPARE(commentBytes("10"), QByteArray("stored"));
    }

    // Clear followed by Update does store the empty text, which gives an empty file.
    void clearThenUpdateStoresAnEmptyComment()
    {
        writeList("A\n10\n");
        writeComment("10", "stored");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        QTest::mouseClick(w->ClearComment(), Qt::LeftButton);
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QCOMPARE(commentBytes("10"), QByteArray());
    }

    // Two bookmarks at position 10 read and write one comment file, so B shows what was saved
    // while A was chosen.
    void bookmarksAtOnePositionShareTheirComment()
    {
        writeList("A\n10\nB\n10\n");
        writeComment("10", "old");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        w->Comments()->selectAll();
        QTest::keyClicks(w->Comments(), "new");
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        chooseBookmark(w, 2);
        QCOMPARE(w->Comments()->Text(), QString("new"));
    }

    // Row 0 is the title row. With it chosen, Update shows a message, writes no file and leaves
    // both the typed text and its mark in place.
    void updateOnTheTitleRowSavesNothingAndSaysSo()
    {
        Window1 *w = openMainWindow();
        typeComment(w, "nobody's");
        QString shown;
        answerMessageBox("OK", &shown);
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QVERIFY2(shown.contains("No bookmark is chosen"), qPrintable(shown));
        // An empty file list shows that nothing was written, not even the list file.
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(w->Comments()->Text(), QString("nobody's"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->commentOwner().bookmarkIndex(), 0);
    }

    // The field must not keep A's text under B: the next save would write it into B's file.
    void aCommentFileDeletedWhileRunningShowsAnEmptyField()
    {
        writeList("A\n10\nB\n20\n");
        writeComment("10", "ten");
        writeComment("20", "twenty");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // B's file is removed after startup while A is chosen, so the switch to B finds no file.
        QFile::remove(commentPath("20"));
        chooseBookmark(w, 2);
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        // Saving B then writes an empty file for 20 and leaves A's file untouched.
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QCOMPARE(commentBytes("20"), QByteArray());
        QCOMPARE(commentBytes("10"), QByteArray("ten"));
    }

    // A 4-byte limit makes writing "old and a good deal more" fail. The old file must survive
    // whole, and the edit must stay marked for a later try.
    void aCommentThatCannotBeWrittenIsReportedAndStaysMarked()
    {
        writeList("A\n10\n");
        writeComment("10", "old");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, " and a good deal more");
        QString report;
        answerMessageBox("OK", &report);
        {
            // The limit lasts only for this scope, so it is lifted again before the checks read
            // the files.
            FileSizeLimit limit(4);
            QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        }
        QVERIFY2(report.contains("The comment could not be saved"), qPrintable(report));
        QCOMPARE(commentBytes("10"), QByteArray("old"));
        QVERIFY(w->commentOwner().commentDirty());
    }
};

LUMENOR_TEST_MAIN(BookmarkCommentsTest)
#include "test_bookmarks_comments.moc"
