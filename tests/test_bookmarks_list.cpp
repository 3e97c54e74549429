/*
 * Runs the main window on real files in the data folder. Each test writes a list and comment
 * files, opens the window, and acts through chooseBookmark, typeComment, the DeleteBookmark and
 * UpdateComment buttons, and message-box answers set up before the click that raises the box. The
 * list shows a title row at index 0, named Bookmarks with position Scroll Position, so loaded
 * entries start at row 1. commentOwner holds the row the shown comment belongs to and whether it
 * was edited, and closing the window writes the list back.
 */
#include "test_bookmarks_support.h"

using namespace bookmarkTest;

// Loading, choosing and deleting bookmarks in the main window, with real files.
class BookmarkListTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test and data row starts from an empty data folder.
    void init() { emptyDataFolder(); }
    // Runs after every test, so no window or message-box answering carries over to the next.
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void listFileLoadsAndIsWrittenBackAtClose_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<missing>": no file
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("positions");
        QTest::addColumn<QByteArray>("writtenAtClose");
        // With no entries, the bytes read back after close are empty whether or not a file
        // existed.
        QTest::newRow("no file") << QByteArray("<missing>") << QStringList{} << QStringList{} << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{} << QByteArray();
        QTest::newRow("ends at the first empty name")
            << QByteArray("A\n100\n\nB\n200\n") << QStringList{"A"} << QStringList{"100"} << QByteArray("A\n100\n");
        // B is written back with an empty position line.
        QTest::newRow("name without a position")
            << QByteArray("A\n100\nB") << QStringList{"A", "B"} << QStringList{"100", ""} << QByteArray("A\n100\nB\n\n");
        QTest::newRow("duplicate names") << QByteArray("Same\n10\nSame\n20\n") << QStringList{"Same", "Same"}
                                         << QStringList{"10", "20"} << QByteArray("Same\n10\nSame\n20\n");
        // CR LF line ends become plain line feeds at close.
        QTest::newRow("CR LF file") << QByteArray("A\r\n1\r\n") << QStringList{"A"} << QStringList{"1"} << QByteArray("A\n1\n");
        QTest::newRow("odd positions kept verbatim")
            << QByteArray("A\n4294967296\nB\n12abc\nC\n-5\n") << QStringList{"A", "B", "C"}
            << QStringList{"4294967296", "12abc", "-5"} << QByteArray("A\n4294967296\nB\n12abc\nC\n-5\n");
        // The lone byte E9 is not valid UTF-8, so it reads as é and is written back as its two
        // UTF-8 bytes.
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("Caf\xE9\n7\n") << QStringList{QStringLiteral("Caf\u00e9")} << QStringList{"7"}
            << QByteArray("Caf\xC3\xA9\n7\n");
    }
    void listFileLoadsAndIsWrittenBackAtClose()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, positions);
        QFETCH(QByteArray, writtenAtClose);
        if (file != "<missing>")
            writeList(file);
        Window1 *w = openMainWindow();
        // Row 0 is the title row, and the file's entries follow it.
        QCOMPARE(bookmarkNames(w), QStringList{"Bookmarks"} + names);
        QCOMPARE(bookmarkPositions(w), QStringList{"Scroll Position"} + positions);
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);
        // Closing writes the list, so its bytes are read only afterwards.
        w->close();
        QCOMPARE(listBytes(), writtenAtClose);
    }

    void choosingABookmarkScrollsAndShowsItsComment()
    {
        writeList("Far\n500\nTop\n0\n");
        writeComment("500", "far comment");
        Window1 *w = openMainWindow();
        w->Book()->SetText("NT: John");
        // Choosing row 1 scrolls to 500 and loads 5001.txt, the comment file for that position.
        chooseBookmark(w, 1);
        QCOMPARE(w->EditField1()->ScrollPosition(), 500);
        QCOMPARE(w->Comments()->Text(), QString("far comment"));
        QCOMPARE(w->Book()->Text(), QString("NT: John")); // choosing a bookmark looks up no book
        // A comment just loaded belongs to the chosen row and counts as unedited.
        QCOMPARE(w->commentOwner().bookmarkIndex(), 1);
        QVERIFY(!w->commentOwner().commentDirty());

        // No comment file: nothing to show, and nothing of the bookmark left.
        chooseBookmark(w, 2);
        // Top's position 0 names 01.txt, which was never written, so the comment is empty.
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        QCOMPARE(w->Book()->Text(), QString("OT: Genesis"));
        QVERIFY(!w->BackOneBook()->isEnabled());
    }

    void aBookmarkWithoutPositionUsesLineZeroAndTheFileNamedOneTxt()
    {
        // Last has no position line, so its position is empty and its comment file is 1.txt.
        writeList("Far\n500\nLast");
        writeComment("", "no position");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        chooseBookmark(w, 2);
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Book()->Text(), QString("OT: Genesis"));
        QCOMPARE(w->Comments()->Text(), QString("no position"));
    }

    void positionsBeyondTheTextOrNotNumbersStillScroll()
    {
        writeList("Huge\n99999999999999\nNegative\n-5\nWords\nabc\n");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // A line past the end of the text scrolls to the last line, lineCount - 1.
        QCOMPARE(w->EditField1()->ScrollPosition(), w->EditField1()->lineCount() - 1);
        for (int row : {2, 3}) {
            // The book is moved away first, so seeing OT: Genesis afterwards shows that the choice
            // reset it.
            w->Book()->SetText("NT: John");
            chooseBookmark(w, row);
            QCOMPARE(w->EditField1()->ScrollPosition(), 0);
            QCOMPARE(w->Book()->Text(), QString("OT: Genesis"));
        }
    }

    void choosingTheTitleRowEmptiesTheComment()
    {
        writeList("Far\n500\n");
        writeComment("500", "far comment");
        // A comment file exists under the title row's position text, yet row 0 must not show it.
        writeComment("Scroll Position", "title comment");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // Row 1 is chosen first so that returning to row 0 must clear a comment that is shown.
        chooseBookmark(w, 0);
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Comments()->Text(), QString());
        QCOMPARE(w->Book()->Text(), QString("OT: Genesis"));
        QCOMPARE(w->commentOwner().bookmarkIndex(), 0);
        QVERIFY(!w->commentOwner().commentDirty());
    }

    void anEditedCommentIsOfferedForSavingOnChange_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("savedUnder"); // empty: nothing saved
        // Yes saves the edit to 1001.txt, the file of row 1 at position 100, which is the row
        // being left.
        QTest::newRow("Yes saves under the bookmark left") << 1 << "Yes" << "100";
        QTest::newRow("No drops the edit") << 1 << "No" << "";
    }
    void anEditedCommentIsOfferedForSavingOnChange()
    {
        QFETCH(int, fromRow);
        QFETCH(QString, answer);
        QFETCH(QString, savedUnder);
        writeList("One\n100\nTwo\n200\n");
        writeComment("200", "two's comment");
        Window1 *w = openMainWindow();
        if (fromRow != 0)
            chooseBookmark(w, fromRow);
        // The edit makes the comment dirty, so leaving the row must ask first.
        typeComment(w, "my note");
        QVERIFY(w->commentOwner().commentDirty());
        QString question;
        // The answer is set up before the choice that raises the question, and the question's text
        // lands in question.
        answerMessageBox(answer, &question);
        chooseBookmark(w, 2);
        QCOMPARE(question, QString("Do you want to update your comment first?"));
        QCOMPARE(w->Comments()->Text(), QString("two's comment"));
        QVERIFY(!w->commentOwner().commentDirty());
        QCOMPARE(w->commentOwner().bookmarkIndex(), 2);
        // The pattern *1.txt matches comment files but not lumenor.txt.
        const QStringList files = QDir(testDataFolder()).entryList({"*1.txt"});
        if (savedUnder.isEmpty()) {
            QCOMPARE(files, QStringList{"2001.txt"});
        } else {
            QCOMPARE(commentBytes(savedUnder), QByteArray("my note"));
            // The two files are 1001.txt and 2001.txt.
            QCOMPARE(files.size(), 2);
        }
    }

    void deleteAsksAndRemovesTheSameRowFromBothLists_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("namesLeft");
        QTest::addColumn<QStringList>("positionsLeft");
        QTest::newRow("middle row") << 2 << QStringList{"Bookmarks", "A", "C"} << QStringList{"Scroll Position", "10", "30"};
        QTest::newRow("last row") << 3 << QStringList{"Bookmarks", "A", "B"} << QStringList{"Scroll Position", "10", "20"};
        QTest::newRow("first row") << 1 << QStringList{"Bookmarks", "B", "C"} << QStringList{"Scroll Position", "20", "30"};
    }
    void deleteAsksAndRemovesTheSameRowFromBothLists()
    {
        QFETCH(int, row);
        QFETCH(QStringList, namesLeft);
        QFETCH(QStringList, positionsLeft);
        writeList("A\n10\nB\n20\nC\n30\n");
        for (const char *key : {"10", "20", "30"})
            writeComment(key, QByteArray("comment ") + key);
        Window1 *w = openMainWindow();
        chooseBookmark(w, row);
        // The position is read before deleting, while the row still holds it, to name the comment
        // file that must go.
        const QString key = bookmarkPositions(w).at(row);
        QString question;
        answerMessageBox("OK", &question);
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        QCOMPARE(question, QString("Last chance - I'm going to delete the bookmark!"));
        QCOMPARE(bookmarkNames(w), namesLeft);
        QCOMPARE(bookmarkPositions(w), positionsLeft);
        // After deleting, the title row is selected and the window is reset as for row 0.
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);
        QCOMPARE(w->commentOwner().bookmarkIndex(), 0);
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Comments()->Text(), QString());
        QCOMPARE(w->Book()->Text(), QString("OT: Genesis"));
        QVERIFY(!w->commentOwner().commentDirty());
        // The deleted row's comment file is gone, and the other two remain.
        QVERIFY(!QFile::exists(commentPath(key)));
        QCOMPARE(QDir(testDataFolder()).entryList({"*1.txt"}).size(), 2);
        w->close();
        QCOMPARE(bookmarkNames(openMainWindow()), namesLeft);
    }

    void deleteDoesNothingOnTheTitleRowOrOnCancel()
    {
        writeList("A\n10\n");
        writeComment("10", "kept");
        Window1 *w = openMainWindow();
        QStringList shown;
        // Every box is answered Cancel and its text recorded, so an empty shown means no box
        // appeared.
        answerEveryMessageBox("Cancel", &shown);
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton); // title row: no question at all
        QVERIFY(shown.isEmpty());
        chooseBookmark(w, 1);
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        QCOMPARE(shown, QStringList{"Last chance - I'm going to delete the bookmark!"});
        // Cancel leaves the row, the selection, the shown comment and the file unchanged.
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "A"}));
        QCOMPARE(w->Bookmarks()->ListIndex(), 1);
        QCOMPARE(w->Comments()->Text(), QString("kept"));
        QCOMPARE(commentBytes("10"), QByteArray("kept"));
    }

    void deletingOneOfTwoBookmarksAtAPositionKeepsTheirComment()
    {
        // Both bookmarks have position 300, so both use 3001.txt.
        writeList("First\n300\nSecond\n300\n");
        writeComment("300", "shared");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        answerMessageBox("OK");
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        // Second still uses position 300, so the file is kept.
        QCOMPARE(commentBytes("300"), QByteArray("shared"));
        chooseBookmark(w, 1);
        QCOMPARE(w->Comments()->Text(), QString("shared"));

        answerMessageBox("OK");
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        QVERIFY(!QFile::exists(commentPath("300"))); // the last one takes it along
    }

    void deletingDropsAnUnsavedEditWithoutAskingAgain()
    {
        writeList("A\n10\nB\n20\n");
        writeComment("10", "a's comment");
        writeComment("20", "b's comment");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        // The edit is dirty, yet deleting must not ask whether to save it.
        typeComment(w, " edited");
        QStringList shown;
        answerEveryMessageBox("OK", &shown);
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        QCOMPARE(shown, QStringList{"Last chance - I'm going to delete the bookmark!"});
        QVERIFY(!QFile::exists(commentPath("10")));
        QCOMPARE(commentBytes("20"), QByteArray("b's comment")); // the row that moved up
        // Position 20 names 201.txt, which is the only comment file left.
        QCOMPARE(QDir(testDataFolder()).entryList({"*1.txt"}), QStringList{"201.txt"});
        // Nothing is left to ask about when the next bookmark is chosen.
        chooseBookmark(w, 1);
        // There is no second box, because the dropped edit is not offered again.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(w->Comments()->Text(), QString("b's comment"));
    }

    void aPositionThatNamesNoFileIsListedAndScrolledToButReadsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("outsideFile"); // relative to the data folder
        // Each row puts a file where the position, joined to the data folder with 1.txt, would
        // point, so any write or removal through it would show.
        QTest::newRow("climbs out") << "../escape" << "../escape1.txt";
        QTest::newRow("into a folder") << "sub/x" << "sub/x1.txt";
        // The string is sixteen characters long with the NUL included, and the position starts
        // with 12.
        QTest::newRow("NUL") << QString::fromLatin1("12\0/../../escape", 16) << "../escape1.txt";
    }
    void aPositionThatNamesNoFileIsListedAndScrolledToButReadsAndWritesNothing()
    {
        QFETCH(QString, position);
        QFETCH(QString, outsideFile);
        // cleanPath resolves the .. parts, which places the file outside the data folder or in a
        // subfolder of it.
        const QString outside = QDir::cleanPath(dataFile(outsideFile));
        QDir().mkpath(QFileInfo(outside).absolutePath());
        writeFile(outside, "not a comment");
        // The odd position goes into the list raw, with an ordinary bookmark after it at row 2.
        writeList("Odd\n" + position.toUtf8() + "\nPlain\n40\n");
        Window1 *w = openMainWindow();
        QCOMPARE(bookmarkPositions(w).at(1), position);
        chooseBookmark(w, 2);
        chooseBookmark(w, 1);
        QCOMPARE(w->EditField1()->ScrollPosition(), position.startsWith("12") ? 12 : 0);
        QCOMPARE(w->Comments()->Text(), QString()); // nothing read from outside

        typeComment(w, "note");
        QString report;
        // The only box is the report, which is answered OK and its text captured.
        answerMessageBox("OK", &report);
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QVERIFY2(report.contains("cannot name a comment file"), qPrintable(report));
        QVERIFY(w->commentOwner().commentDirty()); // still unsaved

        answerMessageBox("OK");
        // The row is still deleted even though its position names no comment file.
        QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "Plain"}));
        // The outside file is untouched and the data folder holds only the list, so nothing was
        // written or removed through the odd position.
        QCOMPARE(readFile(outside), QByteArray("not a comment"));
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), QStringList{"lumenor.txt"});
    }

    void aFailedSaveOnChangeStaysOnTheEditedBookmark()
    {
        // Position ../x names no file, so saving row 1's edit must fail.
        writeList("Odd\n../x\nPlain\n40\n");
        writeComment("40", "forty");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, "unsaved");
        QStringList shown;
        // Yes starts a save whose failure shows a second box.
        answerEveryMessageBox("Yes", &shown);
        chooseBookmark(w, 2);
        QCOMPARE(shown.size(), 2); // the question, then the report
        QVERIFY2(shown.last().contains("cannot name a comment file"), qPrintable(shown.last()));
        // The move to row 2 is undone: row 1 stays selected, owns the comment and keeps the
        // unsaved text.
        QCOMPARE(w->Bookmarks()->ListIndex(), 1);
        QCOMPARE(w->commentOwner().bookmarkIndex(), 1);
        QCOMPARE(w->Comments()->Text(), QString("unsaved"));
        QVERIFY(w->commentOwner().commentDirty());
    }
};

LUMENOR_TEST_MAIN(BookmarkListTest)
#include "test_bookmarks_list.moc"
