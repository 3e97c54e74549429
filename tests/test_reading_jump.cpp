/*
 * Drives the jump controls the way a user does: a pick in JumpMenu, digits typed into Chap and
 * Verse, then Jump or Return. A chapter-and-verse jump puts the marker's line fifth from the top,
 * and a book-only jump puts the heading's line fourth. Both empty the digit fields and the search,
 * and keep the selection and the Book field. A key the picked book does not hold raises one
 * message box. The box helper that init installs answers it with OK and records its text in
 * messages, so tests compare that list instead of waiting on a dialog. The expected offsets come
 * from markerOffset, which searches the raw text inside the book's range, apart from the program's
 * own search.
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"

namespace {
void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
} // namespace

class ReadingJumpTest : public QObject
{
    Q_OBJECT
private:
    Window1 *w = nullptr;
    // Texts of the message boxes answered during the current test; init empties it.
    QStringList messages;

    // Turns a byte offset into the text area's line number, the unit ScrollPosition uses.
    int lineOf(int offset) const { return w->EditField1()->LineNumAtCharPos(offset); }

    int bookRow(const QString &book) const
    {
        // Row 0 is the placeholder, so the scan starts at 1; a name that matches no row returns 0.
        for (int row = 1; row < w->BibleBooks()->ListCount(); ++row)
            if (w->BibleBooks()->Cell(row, 0) == book)
                return row;
        return 0;
    }

    // The 0-based offset of a verse's own marker ("11:32 ", at a line start or
    // after a blank) inside the book.
    int markerOffset(const QString &book, const QByteArray &marker) const
    {
        const QByteArray text = bibleText();
        const int row = bookRow(book);
        // Columns 3 and 4 hold the book's start and stop offsets, so the search stays inside the
        // one book.
        const int start = w->BibleBooks()->Cell(row, 3).toInt();
        const int stop = w->BibleBooks()->Cell(row, 4).toInt();
        // The character before a match must be '\r' or a blank: searching "1:32 " hits inside
        // "11:32 ", where the preceding '1' rejects it and the search moves on by one byte.
        for (qsizetype at = text.indexOf(marker + ' ', start); at >= 0 && at < stop; at = text.indexOf(marker + ' ', at + 1))
            if (text.at(at - 1) == '\r' || text.at(at - 1) == ' ')
                return int(at);
        // -1 when no marker lies before the stop offset; the callers require a positive value.
        return -1;
    }

    void pickBook(const QString &book)
    {
        // An empty name selects row 0, the placeholder; findText gives -1 for an unknown name,
        // which the QVERIFY catches.
        const int row = book.isEmpty() ? 0 : w->JumpMenu()->findText(book);
        QVERIFY(row >= 0);
        w->JumpMenu()->setCurrentIndex(row); // as the user's pick: raises Change
    }

    void typeInto(TextField *field, const QString &digits)
    {
        field->clear();
        // Clearing first keeps earlier text from prefixing the digits, and real key events run the
        // field's digit filter and the default-button logic.
        QTest::keyClicks(field, digits);
    }

private slots:
    void init()
    {
        QVERIFY((w = showMainWindow()));
        messages.clear();
        // Message boxes are answered from here on, so a failed jump records its text instead of
        // blocking the test.
        answerEveryMessageBox(QStringLiteral("OK"), &messages);
    }

    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void chapterAndVerseJumpsToItsOwnMarker_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("verse");
        QTest::addColumn<QByteArray>("landsOn");
        QTest::newRow("Genesis 1:1") << "OT: Genesis" << "1" << "1" << QByteArray("1:1");
        QTest::newRow("John, chapter only") << "NT: John" << "3" << "" << QByteArray("3:1");
        QTest::newRow("John, verse only") << "NT: John" << "" << "16" << QByteArray("1:16");
        QTest::newRow("John 3:16, not 13:16") << "NT: John" << "3" << "16" << QByteArray("3:16");
        // Leading zeros are dropped, so "03" must land on Psalm 3:1 and not on the "3:1 " inside
        // "103:1 ".
        QTest::newRow("Psalms 03:1 is Psalm 3:1, not 103:1") << "OT: Psalms" << "03" << "1" << QByteArray("3:1");
        QTest::newRow("Genesis 007:01 is 7:1") << "OT: Genesis" << "007" << "01" << QByteArray("7:1");
        QTest::newRow("Psalm 119:176, the largest verse") << "OT: Psalms" << "119" << "176" << QByteArray("119:176");
        QTest::newRow("Genesis 50:26, its last verse") << "OT: Genesis" << "50" << "26" << QByteArray("50:26");
        QTest::newRow("Jude, its one chapter") << "NT: Jude" << "1" << "" << QByteArray("1:1");
        QTest::newRow("Jude 1:25, its last verse") << "NT: Jude" << "1" << "25" << QByteArray("1:25");
        QTest::newRow("Revelation 22:21") << "NT: Revelation" << "22" << "21" << QByteArray("22:21");
    }

    void chapterAndVerseJumpsToItsOwnMarker()
    {
        QFETCH(QString, book);
        QFETCH(QString, chapter);
        QFETCH(QString, verse);
        QFETCH(QByteArray, landsOn);
        const int marker = markerOffset(book, landsOn);
        // The expected place is found in the text before the jump, so a wrong search in the
        // program cannot hide itself.
        QVERIFY(marker > 0);
        ReaderTextArea *text = w->EditField1();
        text->setSelStart(4321);
        // A selection and a Book text that differ from the target show that the jump changes
        // neither.
        w->Book()->SetText(QStringLiteral("NT: Jude"));
        pickBook(book);
        typeInto(w->Chap(), chapter);
        typeInto(w->Verse(), verse);
        QVERIFY(w->Jump()->isDefault());

        press(w->Jump());
        QCOMPARE(messages, QStringList());
        // The marker's line is the fifth visible line.
        QCOMPARE(text->ScrollPosition(), lineOf(marker) - 4);
        QCOMPARE(w->Chap()->Text(), QString());
        QCOMPARE(w->Verse()->Text(), QString());
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: Jude"));
        QCOMPARE(text->SelStart(), 4321);
        QCOMPARE(w->JumpMenu()->currentText(), book);
        QVERIFY(!w->Jump()->isDefault());
        QCOMPARE(w->state.scratchText.constData(), text->Text().constData()); // shared, not copied
    }

    void aVerseTheBookDoesNotHaveIsNotFound_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("verse");
        // Each key stands inside a longer marker of the same book.
        QTest::newRow("Genesis 1:32, not 11:32") << "OT: Genesis" << "1" << "32";
        QTest::newRow("Psalm 1:7, not 11:7") << "OT: Psalms" << "1" << "7";
        QTest::newRow("Psalm 1:10, not 21:10") << "OT: Psalms" << "1" << "10";
        QTest::newRow("Genesis 0:1, not 10:1") << "OT: Genesis" << "0" << "1";
        QTest::newRow("Genesis 000:1") << "OT: Genesis" << "000" << "1";
        QTest::newRow("Genesis 1:0") << "OT: Genesis" << "1" << "0";
        // The Ruth, Malachi and Jude rows below ask for keys that exist only past the picked
        // book's stop offset.
        QTest::newRow("verse 0") << "NT: Jude" << "1" << "0";
        // The next book has these, but the search ends with the book picked.
        QTest::newRow("Jude 2") << "NT: Jude" << "2" << "";
        QTest::newRow("Ruth 5:1") << "OT: Ruth" << "5" << "1";
        QTest::newRow("Malachi 4:7") << "OT: Malachi" << "4" << "7";
        QTest::newRow("no book picked, chapter") << "" << "1" << "";
        QTest::newRow("no book picked, verse") << "" << "" << "5";
    }

    void aVerseTheBookDoesNotHaveIsNotFound()
    {
        QFETCH(QString, book);
        QFETCH(QString, chapter);
        QFETCH(QString, verse);
        ReaderTextArea *text = w->EditField1();
        // Scroll position, comment and hit count are set first, so the test can see what a failed
        // jump touches: only the hit count is emptied.
        text->setScrollPosition(2500);
        pickBook(book);
        typeInto(w->Chap(), chapter);
        typeInto(w->Verse(), verse);
        w->Comments()->SetText(QStringLiteral("my note"));
        w->AdHocHits()->SetText(QStringLiteral("12"));

        press(w->Jump());
        QCOMPARE(messages, QStringList{QStringLiteral("Sorry, verse not found!")});
        QCOMPARE(text->ScrollPosition(), 2500);
        QCOMPARE(w->Chap()->Text(), chapter);
        QCOMPARE(w->Verse()->Text(), verse);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my note")); // text of no bookmark stays
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->AdHocHits()->Text(), QString());
        QVERIFY(!w->Jump()->isDefault());
    }

    void aBookJumpPutsTheHeadingFourth_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("heading");
        // The heading's line minus 3 becomes the scroll position, which makes the heading the
        // fourth visible line.
        QTest::newRow("Exodus") << "OT: Exodus" << 206728;
        // Genesis's heading is the fifth line of the text: the top line is not 0.
        QTest::newRow("Genesis") << "OT: Genesis" << 80;
        QTest::newRow("Revelation") << "NT: Revelation" << 4268048;
    }

    void aBookJumpPutsTheHeadingFourth()
    {
        QFETCH(QString, book);
        QFETCH(int, heading);
        w->Book()->SetText(QStringLiteral("NT: Jude"));
        pickBook(book);
        press(w->Jump());
        // The expected scroll must be above 0, so a position clamped at the top cannot pass by
        // chance.
        QVERIFY(lineOf(heading) - 3 > 0);
        QCOMPARE(w->EditField1()->ScrollPosition(), lineOf(heading) - 3);
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: Jude"));
        QVERIFY(!w->Jump()->isDefault());
        QCOMPARE(messages, QStringList());
    }

    void theEmptyPlaceholderJumpShowsTheFirstLineAndGenesis()
    {
        w->EditField1()->setScrollPosition(3000);
        w->Book()->SetText(QStringLiteral("OT: Exodus"));
        pickBook(QStringLiteral("OT: Ruth"));
        // Picking Ruth first makes the placeholder a real change of index, which raises Change;
        // setting the same index again would not.
        pickBook(QString());
        press(w->Jump());
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        // Unlike every other jump, the placeholder jump sets the Book field, here to Genesis, and
        // disables Back as for the first book.
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        QVERIFY(!w->BackOneBook()->isEnabled());
        QVERIFY(w->NextBook()->isEnabled());
        QVERIFY(!w->Jump()->isDefault());
        QCOMPARE(messages, QStringList());
    }

    void returnInAOneDigitFieldJumps()
    {
        pickBook(QStringLiteral("NT: John"));
        typeInto(w->Chap(), QStringLiteral("3"));
        w->Chap()->setFocus();
        // Return in the field runs Jump through its default state; the emptied field shows the
        // jump happened.
        QTest::keyClick(w->Chap(), Qt::Key_Return);
        QCOMPARE(w->EditField1()->ScrollPosition(), lineOf(markerOffset(QStringLiteral("NT: John"), "3:1")) - 4);
        QCOMPARE(w->Chap()->Text(), QString());

        // A typed verse makes Jump the default even with no book picked.
        destroyAllWindows();
        // A new window with no book picked; init also clears messages again.
        init();
        typeInto(w->Verse(), QStringLiteral("7"));
        QVERIFY(w->Jump()->isDefault());
        w->Verse()->setFocus();
        QTest::keyClick(w->Verse(), Qt::Key_Return);
        // With no book picked, the lone verse is not found, and the typed text stays for
        // correction.
        QCOMPARE(messages, QStringList{QStringLiteral("Sorry, verse not found!")});
        QCOMPARE(w->Verse()->Text(), QStringLiteral("7"));
    }

    void theDefaultButtonFollowsPickingAndTyping()
    {
        // A new window starts with Jump not default, and typing nothing does not change that.
        QVERIFY(!w->Jump()->isDefault());
        typeInto(w->Chap(), QString());
        QVERIFY(!w->Jump()->isDefault());
        typeInto(w->Chap(), QStringLiteral("12"));
        QVERIFY(w->Jump()->isDefault());
        // Emptying a field does not take the default away.
        typeInto(w->Chap(), QString());
        QVERIFY(w->Jump()->isDefault());
        press(w->Jump());
        QVERIFY(!w->Jump()->isDefault());
        pickBook(QStringLiteral("OT: Ruth"));
        QVERIFY(w->Jump()->isDefault());
        press(w->Jump());
        QVERIFY(!w->Jump()->isDefault());
        pickBook(QString()); // the placeholder row counts as a pick too
        QVERIFY(w->Jump()->isDefault());
    }

    void pickingABookAfterTypingASearchMakesJumpTheOnlyDefault()
    {
        QTest::keyClicks(w->FindString(), QStringLiteral("grace"));
        QVERIFY(w->Find()->isDefault());
        pickBook(QStringLiteral("NT: John"));
        // The book pick takes the default from Find, so the Return below jumps; the empty hit
        // count confirms Find did not run.
        QVERIFY(w->Jump()->isDefault());
        QVERIFY(!w->Find()->isDefault());
        typeInto(w->Chap(), QStringLiteral("3"));
        typeInto(w->Verse(), QStringLiteral("16"));
        QTest::keyClick(w->Verse(), Qt::Key_Return);
        QCOMPARE(w->EditField1()->ScrollPosition(), lineOf(markerOffset(QStringLiteral("NT: John"), "3:16")) - 4);
        QCOMPARE(w->AdHocHits()->Text(), QString()); // Find did not run
    }

    void fieldsTakeUpToThreeDigits()
    {
        typeInto(w->Chap(), QStringLiteral("12a34"));
        // The letter is rejected and the fourth digit is dropped.
        QCOMPARE(w->Chap()->Text(), QStringLiteral("123"));
    }

    void everyJumpEmptiesTheSearch()
    {
        QTest::keyClicks(w->FindString(), QStringLiteral("LORD"));
        press(w->Find());
        press(w->FindAgain());
        // FindPrevious is enabled only after a second hit, so the search is fully active before
        // the jump empties it.
        QVERIFY(w->FindPrevious()->isEnabled());
        pickBook(QStringLiteral("OT: Ruth"));
        press(w->Jump());
        QCOMPARE(w->FindString()->Text(), QString());
        QCOMPARE(w->FindCount()->Text(), QString());
        QCOMPARE(w->AdHocHits()->Text(), QString());
        QVERIFY(!w->Find()->isEnabled());
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
    }
};

LUMENOR_TEST_MAIN(ReadingJumpTest)
#include "test_reading_jump.moc"
