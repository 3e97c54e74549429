/*
 * Checks that the user's comment edit and the bookmark list are kept whenever the program could
 * otherwise drop them. The cases are a close that is cancelled or cannot save, a move of the text
 * by any navigation control, a second bookmark at a position with a stored comment, and a save
 * made while a question is still open. Failures are forced either by putting a folder where a
 * comment file should go or by a file size limit. Every message box is answered ahead of time, and
 * the texts of the boxes are collected in shown for the checks.
 */
#include "test_bookmarks_support.h"

#include <functional>

using namespace bookmarkTest;

// What the user typed or made stays until the user lets it go: a close that is
// cancelled, a move of the text, a second bookmark at the same place and an
// end that cannot wait each keep the bookmarks and the edited comment.
class BookmarkEditsKeptTest : public QObject
{
    Q_OBJECT
private:
    // Texts of the message boxes answered during a case, in order. init empties it, so each case
    // counts only its own boxes.
    QStringList shown;

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Bookmark X's comment edited, then the text moved by the scroll bar (which
    // leaves the field) to line 300, whose comment file holds text.
    static Window1 *editXThenMoveToAStoredComment()
    {
        writeList("X\n10\nOne\n300\n");
        writeComment("10", "ten");
        writeComment("300", "a long comment");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, ", edited");
        w->EditField1()->setScrollPosition(300);
        return w;
    }

private slots:
    void init()
    {
        emptyDataFolder();
        shown.clear();
    }
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void aCancelledCloseKeepsTheChosenBookmarksComment()
    {
        writeList("A\n10\nB\n20\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 2);
        typeComment(w, "precious");
        QDir().mkpath(commentPath("20")); // the close cannot store the comment
        answerEveryMessageBox("Cancel", &shown);
        // With Cancel the close returns false after exactly one box, and bookmark 2 still owns the
        // field.
        QVERIFY(!w->close());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(w->commentOwner().bookmarkIndex(), 2);

        // Once it can be stored, the question of the next choice stores it under its own bookmark.
        QDir().rmdir(commentPath("20"));
        answerEveryMessageBox("Yes", &shown);
        chooseBookmark(w, 1);
        QCOMPARE(commentBytes("20"), QByteArray("precious"));
        QVERIFY(!QFile::exists(dataFile("1.txt")));
    }

    // The listChanged rows first delete B under an 8-byte limit, so the list file never receives
    // that delete. The answer is given to the single question the close asks.
    void theCloseTriesEverySaveThenAsksOnce_data()
    {
        QTest::addColumn<bool>("commentFails");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<bool>("listChanged"); // a delete the list file has not received
        QTest::addColumn<QString>("answer");
        QTest::newRow("comment, stay") << true << false << false << "Cancel";
        QTest::newRow("list, stay") << false << true << true << "Cancel";
        QTest::newRow("both, stay") << true << true << true << "Cancel";
        QTest::newRow("both, quit anyway") << true << true << true << "OK";
        // The file already holds that list: nothing would be lost.
        QTest::newRow("unchanged list, comment") << true << true << false << "Cancel";
    }
    void theCloseTriesEverySaveThenAsksOnce()
    {
        QFETCH(bool, commentFails);
        QFETCH(bool, listFails);
        QFETCH(bool, listChanged);
        QFETCH(QString, answer);
        const QByteArray list("A bookmark with a long enough name\n10\nB\n20\n");
        writeList(list);
        Window1 *w = openMainWindow();
        // The 8-byte limit makes the delete's list save fail, so the window holds only the first
        // bookmark while the file still lists both.
        if (listChanged) {
            FileSizeLimit limit(8);
            chooseBookmark(w, 2);
            answerEveryMessageBox("OK", nullptr); // the delete's question, then its failed save
            click(w->DeleteBookmark());
            stopAnsweringMessageBoxes();
        }
        chooseBookmark(w, 1);
        typeComment(w, "precious");
        if (commentFails)
            QDir().mkpath(commentPath("10"));
        answerEveryMessageBox(answer, &shown);
        bool closed = false;
        {
            // RLIM_INFINITY, the POSIX no-limit value, leaves writes unlimited when the list save
            // is meant to succeed.
            FileSizeLimit limit(listFails ? 8 : RLIM_INFINITY);
            closed = w->close();
        }
        stopAnsweringMessageBoxes();
        QCOMPARE(closed, answer == "OK");
        // Every failure goes into one question, not one box for each save.
        QCOMPARE(shown.size(), 1);
        const QString asked = shown.first();
        QVERIFY2(asked.contains("Quit anyway?"), qPrintable(asked));
        QCOMPARE(asked.contains("comment could not be saved"), commentFails);
        // The list failure is named only when the list differs from the file. In the last row the
        // write fails, but nothing would be lost, so it is not mentioned.
        QCOMPARE(asked.contains("bookmarks could not be saved"), listFails && listChanged);
        QVERIFY2(!asked.contains("keeps its last saved list"), qPrintable(asked));
        QCOMPARE(listBytes(), list); // a failed write leaves the old file whole
        if (closed)
            return;
        // Everything is in place, and the next close stores it.
        const QStringList names{"Bookmarks", "A bookmark with a long enough name"};
        QCOMPARE(bookmarkNames(w), listChanged ? names : names + QStringList{"B"});
        QCOMPARE(w->Comments()->Text(), QStringLiteral("precious"));
        // The edit must stay marked when its save failed; when the comment saved, the mark may be
        // clear.
        QVERIFY(w->commentOwner().commentDirty() || !commentFails);
        // With the folder gone and no limit, the second close stores the comment and, after a
        // delete, the shortened list.
        QDir().rmdir(commentPath("10"));
        QVERIFY(w->close());
        QCOMPARE(commentBytes("10"), QByteArray("precious"));
        QCOMPARE(listBytes(), listChanged ? QByteArray("A bookmark with a long enough name\n10\n") : list);
    }

    // A note typed with no bookmark chosen is named at close, unless it is only blanks.
    void theCloseNamesTextThatBelongsToNoBookmark_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("a note") << "a note" << true;
        QTest::newRow("blanks only") << "  " << false;
    }
    void theCloseNamesTextThatBelongsToNoBookmark()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        Window1 *w = openMainWindow();
        typeComment(w, typed);
        answerEveryMessageBox("Cancel", &shown);
        const bool closed = w->close();
        stopAnsweringMessageBoxes();
        QCOMPARE(closed, !asked);
        QCOMPARE(shown.size(), asked ? 1 : 0);
        if (!asked)
            return;
        QVERIFY2(shown[0].contains("belongs to no bookmark") && shown[0].contains("Quit anyway?"), qPrintable(shown[0]));
        // The user stays and keeps the text with a new bookmark.
        QCOMPARE(w->Comments()->Text(), typed);
        // Adding a bookmark at 77 gives the note an owner, so the next close stores it without
        // asking.
        w->EditField1()->setScrollPosition(77);
        addBookmark(w, "Kept");
        QVERIFY(w->close());
        QCOMPARE(commentBytes("77"), typed.toUtf8());
    }

    // One row for each of the 11 controls and each of the two answers, 22 rows in all.
    void movingTheTextOffersToKeepTheEditedComment_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("answer");
        for (const char *answer : {"Yes", "No"}) {
            for (const char *control : {"Up", "Down", "PageUp", "PageDown", "BackOneBook", "NextBook", "Jump",
                                        "Jump to a missing verse", "Find", "FindAgain", "FindPrevious"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(control, answer))) << control << answer;
        }
    }
    void movingTheTextOffersToKeepTheEditedComment()
    {
        QFETCH(QString, control);
        QFETCH(QString, answer);
        writeList("A\n5000\n");
        writeComment("5000", "stored");
        Window1 *w = openMainWindow();
        w->FindString()->SetText("LORD");
        click(w->Find()); // a search to go on from, and back from; they empty the
        click(w->FindAgain()); // unedited field without a question
        chooseBookmark(w, 1);
        w->Book()->SetText("OT: Exodus"); // both book buttons usable
        w->JumpMenu()->setListIndex(1);
        // Chapter 1 verse 32 is set so that the Jump ends in a not-found report instead of a move.
        if (control == "Jump to a missing verse") {
            w->Chap()->SetText("1");
            w->Verse()->SetText("32");
        }
        typeComment(w, " and more");
        const int topBefore = w->EditField1()->ScrollPosition();

        answerEveryMessageBox(answer, &shown);
        // section(' ', 0, 0) takes the first word, so the "Jump to a missing verse" row presses
        // Jump.
        click(w->control<QPushButton>(qPrintable(control.section(' ', 0, 0))));
        stopAnsweringMessageBoxes();

        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), QStringLiteral("Do you want to update your comment first?"));
        QCOMPARE(commentBytes("5000"), answer == "Yes" ? QByteArray("stored and more") : QByteArray("stored"));
        // Either answer lets the move go on, and the field is left empty and unmarked.
        QCOMPARE(w->Comments()->Text(), QString()); // then the control goes on as always
        QVERIFY(!w->commentOwner().commentDirty());
        // The failed jump still asks its question first, so its not-found box comes last.
        if (control == "Jump to a missing verse")
            QCOMPARE(shown.last(), QStringLiteral("Sorry, verse not found!"));
        else
            QVERIFY(w->EditField1()->ScrollPosition() != topBefore);
    }

    // With the title row chosen there is no owner to save to, so moving asks nothing, keeps the
    // text marked and writes no file.
    void withNoBookmarkChosenMovingAsksNothingAndKeepsTheText()
    {
        Window1 *w = openMainWindow();
        typeComment(w, "a note of no bookmark");
        answerEveryMessageBox("Yes", &shown);
        click(w->PageDown());
        QCOMPARE(shown, QStringList());
        QCOMPARE(w->Comments()->Text(), QStringLiteral("a note of no bookmark"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), QStringList());
    }

    // Answering Yes while a folder sits where the comment file belongs makes the save fail. A
    // second box reports the failure, and the move stops at 5000 with the edit kept.
    void aCommentThatCannotBeKeptStopsTheMove()
    {
        writeList("A\n5000\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, "precious");
        QDir().mkpath(commentPath("5000"));
        answerEveryMessageBox("Yes", &shown);
        click(w->PageDown());
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.last().contains("could not be saved"), qPrintable(shown.last()));
        QCOMPARE(w->EditField1()->ScrollPosition(), 5000);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("precious"));
        QVERIFY(w->commentOwner().commentDirty());
    }

    // The question comes only when the field holds text other than the stored comment; an empty
    // field or the same text leaves the file as it is.
    void aSecondBookmarkAtTheSamePlaceKeepsTheStoredComment_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty field") << "" << "" << false << QByteArray("a long comment");
        QTest::newRow("the same text") << "a long comment" << "" << false << QByteArray("a long comment");
        QTest::newRow("other text, replace") << "new words" << "Yes" << true << QByteArray("new words");
        QTest::newRow("other text, keep") << "new words" << "No" << true << QByteArray("a long comment");
    }
    void aSecondBookmarkAtTheSamePlaceKeepsTheStoredComment()
    {
        QFETCH(QString, field);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, stored);
        writeList("One\n300\n");
        writeComment("300", "a long comment");
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(300);
        w->Comments()->SetText(field);
        // Rows that expect no question still get an OK answerer, so any unexpected box shows up in
        // shown.
        answerEveryMessageBox(answer.isEmpty() ? "OK" : answer, &shown);
        addBookmark(w, "Two");
        stopAnsweringMessageBoxes();
        QCOMPARE(shown.size(), asked ? 1 : 0);
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "One", "Two"}));
        QCOMPARE(commentBytes("300"), stored);
        // After the add, the field shows whichever comment remains stored.
        QCOMPARE(w->Comments()->Text(), QString::fromUtf8(stored));
        QVERIFY(!w->commentOwner().commentDirty());
    }

    void anEditTheStoredCommentWouldHideIsOfferedToItsBookmark_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("firstComment");
        QTest::newRow("Yes") << "Yes" << QByteArray("ten, edited");
        QTest::newRow("No") << "No" << QByteArray("ten");
    }
    // The first question concerns the stored comment at 300, and No keeps it. Showing that comment
    // would hide X's edit, so X's edit is offered next and the answer decides X's file. The new
    // bookmark becomes row 3.
    void anEditTheStoredCommentWouldHideIsOfferedToItsBookmark()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, firstComment);
        Window1 *w = editXThenMoveToAStoredComment();
        answerInTurn({"No", answer}, &shown); // keep the stored comment; then X's edit
        addBookmark(w, "Two");
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].contains("already stored"), qPrintable(shown[0]));
        QCOMPARE(shown[1], QStringLiteral("Do you want to update your comment first?"));
        QCOMPARE(commentBytes("10"), firstComment);
        QCOMPARE(commentBytes("300"), QByteArray("a long comment"));
        QCOMPARE(w->Comments()->Text(), QStringLiteral("a long comment"));
        QCOMPARE(w->Bookmarks()->ListIndex(), 3);
        QVERIFY(!w->commentOwner().commentDirty());
    }

    void anEditThatCannotBeOfferedStopsTheAdd()
    {
        Window1 *w = editXThenMoveToAStoredComment();
        // The folder takes X's place, so offering the edit fails. The answers are No to the stored
        // comment, Yes to X's edit and OK to the failure report.
        QFile::remove(commentPath("10"));
        QDir().mkpath(commentPath("10")); // X's edit cannot be stored
        answerInTurn({"No", "Yes", "OK"}, &shown);
        addBookmark(w, "Two");
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[2].contains("not added") && shown[2].contains("could not be saved"), qPrintable(shown[2]));
        QCOMPARE(w->Comments()->Text(), QStringLiteral("ten, edited")); // still on screen, still X's
        QVERIFY(w->commentOwner().commentDirty());
        // The add is abandoned: X stays chosen, and its edit stays on screen and marked.
        QCOMPARE(w->Bookmarks()->ListIndex(), 1);
        MyBookmarkInstance()->Close();
        QDir().rmdir(commentPath("10"));
        // With the folder gone, the close stores X's edit and writes a list unchanged from the
        // start.
        QVERIFY(w->close());
        QCOMPARE(commentBytes("10"), QByteArray("ten, edited"));
        QCOMPARE(commentBytes("300"), QByteArray("a long comment"));
        QCOMPARE(listBytes(), QByteArray("X\n10\nOne\n300\n"));
    }

    // A comment file that cannot be read is not overwritten by an add, and the box says it is left
    // as it is. The case is skipped where file permissions do not stop this process from reading
    // the file.
    void aStoredCommentThatCannotBeReadIsNeverReplaced()
    {
        writeUnreadableComment("300", "unreadable");
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(300);
        answerEveryMessageBox("OK", &shown);
        addBookmark(w, "Two");
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains("left as it is"), qPrintable(shown[0]));
        QVERIFY(w->close());
        makeReadableAgain("300");
        QCOMPARE(commentBytes("300"), QByteArray("unreadable"));
        // The list holds only the new bookmark, because the case started with no list file.
        QCOMPARE(listBytes(), QByteArray("Two\n300\n"));
    }

    // Each add and each delete writes the list at once, without waiting for the close.
    void theListIsSavedAtEveryAddAndDelete()
    {
        writeList("Old\n7\n");
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(40);
        addBookmark(w, "New");
        QCOMPARE(listBytes(), QByteArray("Old\n7\nNew\n40\n"));
        chooseBookmark(w, 1);
        answerMessageBox("OK");
        click(w->DeleteBookmark());
        QCOMPARE(listBytes(), QByteArray("New\n40\n"));
    }

    // saveWithoutQuestions is called from inside the question opened by choosing B. It must store
    // A's edit under 10, clear the mark and return an empty string for no failure.
    void theQuietSaveStoresTheCommentOfTheBookmarkTakenLast()
    {
        writeList("A\n10\nB\n20\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, "typed for A");
        // The end arrives while the menu's question about A's edit is still open.
        QString notSaved = QStringLiteral("<not run>");
        // The callback runs once the question is up. Closing the question afterwards lets
        // chooseBookmark return.
        whenModalShows([&](QWidget *question) {
            notSaved = w->saveWithoutQuestions();
            QVERIFY(!w->commentOwner().commentDirty());
            question->close();
        });
        chooseBookmark(w, 2);
        QCOMPARE(notSaved, QString());
        QCOMPARE(commentBytes("10"), QByteArray("typed for A"));
        // No file for B appears, so the save went to A, the bookmark taken last before the
        // question.
        QVERIFY(!QFile::exists(commentPath("20")));
        QCOMPARE(listBytes(), QByteArray("A\n10\nB\n20\n"));
        QCOMPARE(w->saveWithoutQuestions(), QString()); // a second call is harmless
    }
};

LUMENOR_TEST_MAIN(BookmarkEditsKeptTest)
#include "test_bookmarks_edits_kept.moc"
