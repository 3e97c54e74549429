/*
 * Drives the bookmark-name dialog through its own field and buttons, and checks what each way of
 * leaving it does to the list, the comment field and the data folder. The dialog is opened with
 * Add Bookmark on the main window. Enter stores the comment field under the scroll position
 * current at that moment and appends the name. Cancel, the close box or a key pressed on the
 * focused Cancel leave everything as it was. Later cases quit and reopen the program to read
 * everything back, and use a file size limit to make saves of the comment or of the list fail.
 */
#include "test_bookmarks_support.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QPointer>

using namespace bookmarkTest;

// The bookmark-name dialog, driven through its own widgets, and whole runs.
class BookmarkDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { emptyDataFolder(); }
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    // Enter is enabled, and is the default button, only while the field holds text; deleting the
    // last character turns both off again.
    void enterIsUsableExactlyWhileANameIsTyped()
    {
        Window1 *w = openMainWindow();
        MyBookmark *dialog = openNameDialog(w);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Bookmark Name"));
        QCOMPARE(dialog->content()->size(), QSize(208, 89));
        QVERIFY(!dialog->Enter()->isEnabled());
        QVERIFY(!dialog->Enter()->isDefault());
        QTest::keyClicks(dialog->BookmarkField(), "a");
        QVERIFY(dialog->Enter()->isEnabled());
        QVERIFY(dialog->Enter()->isDefault());
        QTest::keyClick(dialog->BookmarkField(), Qt::Key_Backspace);
        QVERIFY(!dialog->Enter()->isEnabled());
        QVERIFY(!dialog->Enter()->isDefault());

        // Add Bookmark again reuses the open dialog with an empty field.
        QTest::keyClicks(dialog->BookmarkField(), "half typed");
        // A second Add Bookmark returns the same dialog object but clears the half-typed name, so
        // Enter is off again.
        QCOMPARE(openNameDialog(w), dialog);
        QCOMPARE(dialog->BookmarkField()->Text(), QString());
        QVERIFY(!dialog->Enter()->isEnabled());
    }

    void enterMakesTheBookmarkHereWithTheCommentFieldAsItsComment()
    {
        writeList("Old\n10\n");
        Window1 *w = openMainWindow();
        MyBookmark *dialog = openNameDialog(w);
        w->EditField1()->setScrollPosition(1234); // the text moves while the dialog is open
        w->Comments()->SetText("what I think");
        QTest::keyClicks(dialog->BookmarkField(), "Psalm 23");
        QTest::keyClick(dialog->BookmarkField(), Qt::Key_Return); // Return presses the default button
        // The new bookmark is appended after row 1 and becomes the chosen row 2. Its position is
        // 1234, the scroll position when Enter was pressed, not when the dialog opened.
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "Old", "Psalm 23"}));
        QCOMPARE(bookmarkPositions(w), (QStringList{"Scroll Position", "10", "1234"}));
        QCOMPARE(w->Bookmarks()->ListIndex(), 2);
        QCOMPARE(w->commentOwner().bookmarkIndex(), 2);
        QCOMPARE(w->EditField1()->ScrollPosition(), 1234);
        QCOMPARE(w->Comments()->Text(), QString("what I think"));
        // The comment field is saved under the new position at once, so the field is left
        // unmarked.
        QCOMPARE(commentBytes("1234"), QByteArray("what I think"));
        QVERIFY(!w->commentOwner().commentDirty());
        // state.suppressBookmarkChange must be false again once the add is over, and the dialog
        // window must no longer exist.
        QVERIFY(!w->state.suppressBookmarkChange);
        QVERIFY(!findImplicitWindow(MyBookmark::fullName()));

        // The comment field now belongs to the new bookmark.
        typeComment(w, ", and more");
        // Choosing another row while the field is marked asks first; Yes stores the edit under
        // 1234, which shows that the new bookmark owns the field.
        answerMessageBox("Yes");
        chooseBookmark(w, 1);
        QCOMPARE(commentBytes("1234"), QByteArray("what I think, and more"));
    }

    // An empty field stores an empty file and then shows the single blank, as an empty Update
    // does.
    void anEmptyCommentFieldGivesAnEmptyComment()
    {
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(77);
        addBookmark(w, "Empty");
        QCOMPARE(commentBytes("77"), QByteArray());
        QCOMPARE(w->Comments()->Text(), QString(" "));
        QVERIFY(!w->commentOwner().commentDirty());
    }

    // Neither a repeated name nor a repeated position is refused. The second bookmark at 300
    // shares the comment file, and the Yes answer lets the field's text replace the stored one.
    void aNameOrPositionAlreadyListedMakesAnotherBookmark()
    {
        writeList("Same\n300\n");
        writeComment("300", "first comment");
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(300);
        w->Comments()->SetText("second comment");
        answerMessageBox("Yes"); // to replace the shared comment
        addBookmark(w, "Same");
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "Same", "Same"}));
        QCOMPARE(bookmarkPositions(w), (QStringList{"Scroll Position", "300", "300"}));
        QCOMPARE(commentBytes("300"), QByteArray("second comment"));
    }

    void cancelAndTheCloseBoxChangeNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("key"); // pressed on Cancel, reached with Tab; 0: none
        QTest::newRow("Cancel") << "click" << 0;
        QTest::newRow("close box") << "close box" << 0;
        // Enter is the default button, yet the key goes to the button with the focus.
        QTest::newRow("Return on the focused Cancel") << "key" << int(Qt::Key_Return);
        QTest::newRow("Enter on the focused Cancel") << "key" << int(Qt::Key_Enter);
        QTest::newRow("Space on the focused Cancel") << "key" << int(Qt::Key_Space);
    }
    // way picks how the dialog is left; key is used only by the "key" rows.
    void cancelAndTheCloseBoxChangeNothing()
    {
        QFETCH(QString, way);
        QFETCH(int, key);
        writeList("A\n10\n");
        writeComment("10", "A's comment");
        Window1 *w = showMainWindow();
        // The window must be active so that the key presses and focus checks below reach real
        // widgets.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Comments()->SetText("untouched");
        // The mark is recorded as it stands after SetText rather than assumed, because the case
        // checks only that leaving the dialog does not change it.
        const bool dirty = w->commentOwner().commentDirty();
        MyBookmark *dialog = openNameDialog(w);
        QTRY_COMPARE(QApplication::activeWindow(), dialog); // the keys below go to the focused widget
        dialog->BookmarkField()->setFocus();
        QTest::keyClicks(dialog->BookmarkField(), "Never");
        QVERIFY(dialog->Enter()->isDefault());
        if (way == "close box") {
            dialog->close();
        } else if (way == "click") {
            QTest::mouseClick(dialog->Cancel(), Qt::LeftButton);
        } else {
            // Two Tabs move the focus from the name field to Cancel; the compare confirms this
            // before the key is pressed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->Cancel());
            QTest::keyClick(dialog->Cancel(), Qt::Key(key));
        }
        // QTRY_VERIFY retries while events are processed, so a dialog that goes away a little
        // later still passes.
        QTRY_VERIFY(!findImplicitWindow(MyBookmark::fullName()));
        QCOMPARE(commentBytes("10"), QByteArray("A's comment"));
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "A"}));
        QCOMPARE(bookmarkPositions(w), (QStringList{"Scroll Position", "10"}));
        QCOMPARE(w->Comments()->Text(), QString("untouched"));
        QCOMPARE(w->commentOwner().commentDirty(), dirty);
        // Only the two files present from the start remain, so no comment file was made for any
        // new position.
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), (QStringList{"101.txt", "lumenor.txt"}));
        // The next Add Bookmark builds a new dialog with an empty field.
        QCOMPARE(openNameDialog(w)->BookmarkField()->Text(), QString());
    }

    // Each row pairs the entered text with the name the field must show. Every line end becomes
    // one blank and CR LF counts as one, so "John\r\n3:16\r\n" gives "John 3:16 " with a trailing
    // blank, and "\n\n" gives two blanks.
    void noLineEndEntersAName_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("name");
        QTest::newRow("LF") << "Psalm\n23" << "Psalm 23";
        QTest::newRow("CR LF as one") << "John\r\n3:16\r\n" << "John 3:16 ";
        QTest::newRow("CR, form feed, line and paragraph separators")
            << QStringLiteral("a\rb\fc\u2028d\u2029e\u0085f") << "a b c d e f";
        QTest::newRow("only line ends") << "\n\n" << "  ";
    }
    void noLineEndEntersAName()
    {
        QFETCH(QString, entered);
        QFETCH(QString, name);
        Window1 *w = openMainWindow();
        MyBookmark *dialog = openNameDialog(w);
        TextField *field = dialog->BookmarkField();

        // The same text is entered three ways (by paste, by insert and by an input-method commit),
        // and each way must give the same name.
        QApplication::clipboard()->setText(entered);
        field->paste();
        QCOMPARE(field->Text(), name);

        field->SetText(QString());
        field->insert(entered); // what a drop does
        QCOMPARE(field->Text(), name);

        field->SetText(QString());
        QInputMethodEvent typed;
        typed.setCommitString(entered);
        QApplication::sendEvent(field, &typed);
        QCOMPARE(field->Text(), name);

        QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
        // Row 1 is the only bookmark, since the case starts with no list.
        QCOMPARE(w->Bookmarks()->List(1), name);
        w->close();
        // A new main window reads the list file back, so the stored name must come back unchanged.
        QCOMPARE(bookmarkNames(openMainWindow()), (QStringList{"Bookmarks", name}));
    }

    void bookmarksAndCommentsAreFoundInTheNextRun()
    {
        Window1 *w = openMainWindow();
        const QString unicodeName = QStringLiteral("\u05ea\u05d4\u05dc\u05d9\u05dd \u2014 Psalms \U0001F4D6");
        const QStringList names{"Genesis start", unicodeName, "  blanks  ", "Genesis start"};
        const QList<int> lines{0, 8000, 20500, 0};
        const QStringList comments{"first", "line one\nline two\n", "third", "shared with the first"};
        for (int i = 0; i < names.size(); ++i) {
            w->EditField1()->setScrollPosition(lines[i]);
            w->Comments()->SetText(comments[i]);
            if (i == 3)
                answerMessageBox("Yes"); // replaces the comment of the first, at the same line
            addBookmark(w, names[i]);
        }
        chooseBookmark(w, 3);
        // Row 3's edit is left marked and unsaved; quitting must store it.
        typeComment(w, " (edited, saved at close)");
        // Quit from the menu closes the main window the same way.
        QAction *quit = w->FileQuit();
        QVERIFY(quit);
        quit->trigger();
        // Quit has closed the window. After destroyAllWindows, the window examined next has to
        // read everything from the files.
        QVERIFY(!findImplicitWindow(Window1::fullName()));
        destroyAllWindows();

        Window1 *next = Window1Instance();
        QCOMPARE(bookmarkNames(next), QStringList{"Bookmarks"} + names);
        QCOMPARE(bookmarkPositions(next), (QStringList{"Scroll Position", "0", "8000", "20500", "0"}));
        const QStringList expected{"shared with the first", "line one\nline two\n", "third (edited, saved at close)",
                                   "shared with the first"};
        // Choosing each row restores both its comment and its scroll position.
        for (int row = 1; row <= names.size(); ++row) {
            chooseBookmark(next, row);
            QCOMPARE(next->Comments()->Text(), expected[row - 1]);
            QCOMPARE(next->EditField1()->ScrollPosition(), lines[row - 1]);
        }
    }

    // A 4-byte limit makes the comment write fail. The bookmark is then not added, the field keeps
    // its text and the dialog stays open. QPointer becomes null if the dialog is deleted, so the
    // later checks never touch a freed object.
    void aCommentThatCannotBeStoredKeepsTheBookmarkFromBeingMade()
    {
        Window1 *w = openMainWindow();
        w->EditField1()->setScrollPosition(42);
        w->Comments()->SetText("longer than the disk allows");
        QPointer<MyBookmark> dialog = openNameDialog(w);
        QTest::keyClicks(dialog->BookmarkField(), "Name");
        QStringList reports;
        answerEveryMessageBox("OK", &reports);
        {
            FileSizeLimit limit(4);
            QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
        }
        stopAnsweringMessageBoxes();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains("The bookmark was not added. The comment could not be saved"), qPrintable(reports[0]));
        QCOMPARE(bookmarkNames(w), QStringList{"Bookmarks"});
        QCOMPARE(w->Comments()->Text(), QStringLiteral("longer than the disk allows"));
        QVERIFY(dialog && dialog->isVisible()); // Enter tries again
        // This second click runs with no limit, so the same dialog's Enter now stores the comment
        // and adds the bookmark as row 1.
        QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
        QCOMPARE(w->Bookmarks()->ListIndex(), 1);
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(commentBytes("42"), QByteArray("longer than the disk allows"));
        QCOMPARE(listBytes(), QByteArray("Name\n42\n"));
    }

    // The listed position "../x" cannot name a comment file. The close reports this once, yet
    // still writes the list with the new bookmark at position 0.
    void aCommentThatCannotBeSavedAtCloseStillLetsTheListBeSaved()
    {
        writeList("Odd\n../x\n");
        Window1 *w = openMainWindow();
        w->Comments()->SetText("kept in the list run");
        addBookmark(w, "New");
        chooseBookmark(w, 1);
        typeComment(w, "edit");
        QStringList shown;
        answerEveryMessageBox("OK", &shown);
        w->close();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains("cannot name a comment file"), qPrintable(shown.first()));
        QCOMPARE(listBytes(), QByteArray("Odd\n../x\nNew\n0\n"));
    }

    // The limit equals the old file's size, so the longer list with the new name cannot be
    // written. The add reports the failure; at close, "Quit anyway?" is answered OK and the window
    // closes, while the old file stays whole.
    void aListThatCannotBeSavedAtCloseIsReportedAndTheOldFileKept()
    {
        const QByteArray old("Genesis\n0\nExodus\n4021\n");
        writeList(old);
        Window1 *w = openMainWindow();
        QStringList shown;
        answerEveryMessageBox("OK", &shown);
        {
            FileSizeLimit limit(old.size());
            addBookmark(w, "A bookmark with a long enough name");
            w->close();
        }
        QCOMPARE(shown.size(), 2); // at the add, then the close's "Quit anyway?", answered OK
        QVERIFY2(shown[1].contains("bookmarks could not be saved") && shown[1].contains("Quit anyway?"),
                 qPrintable(shown[1]));
        QVERIFY(!w->isVisible());
        QCOMPARE(listBytes(), old);
        // No new file is left behind by the failed writes.
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), (QStringList{"01.txt", "lumenor.txt"}));
    }
};

LUMENOR_TEST_MAIN(BookmarkDialogTest)
#include "test_bookmarks_dialog.moc"
