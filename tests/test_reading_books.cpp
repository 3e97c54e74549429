/*
 * Each test gets a newly shown main window from init, and cleanup destroys every window, so
 * nothing carries over between tests. The Update tests set the Book field, the scroll position and
 * the selection first, and then check that only the Book field changed. It changes only when the
 * selection start lies strictly inside a book's range. The button test sets the field's text
 * directly, and the search test types into FindString and presses Find, so that the search's own
 * handling of the Book field is what gets checked.
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"

namespace {
void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
} // namespace

// The Current Pointer field: the book lookup behind Update and the search, and
// the book buttons that follow the field's text.
class ReadingBooksTest : public QObject
{
    Q_OBJECT
private:
    // Valid only between init and cleanup; init fails the test through QVERIFY when no window
    // could be shown.
    Window1 *w = nullptr;

private slots:
    void init()
    {
        QVERIFY((w = showMainWindow()));
    }

    void cleanup() { destroyAllWindows(); }

    void updateNamesTheBookThatHoldsTheSelectionStart_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("shown");
        // Rows that expect no change compare against this text, which the test sets before
        // pressing Update.
        const QString kept = QStringLiteral("NT: Jude"); // the text set before the press
        QTest::newRow("first title line") << 0 << kept;
        QTest::newRow("last title byte") << 79 << kept;
        // Offset 80 is the Genesis heading's first byte and keeps "NT: Jude", while 81 gives
        // Genesis; 206728 and 206729 show the same edge for Exodus.
        QTest::newRow("first byte of the Genesis heading") << 80 << kept;
        QTest::newRow("just inside Genesis") << 81 << "OT: Genesis";
        QTest::newRow("last byte of Genesis") << 206727 << "OT: Genesis";
        QTest::newRow("first byte of the Exodus heading") << 206728 << kept;
        QTest::newRow("just inside Exodus") << 206729 << "OT: Exodus";
        QTest::newRow("inside Psalms") << 2200000 << "OT: Psalms";
        QTest::newRow("last byte of the text") << 4332583 << "NT: Revelation";
        // One past the last byte, 4332583, so the lookup finds no book and leaves the field alone.
        QTest::newRow("after the last byte") << 4332584 << kept;
    }

    void updateNamesTheBookThatHoldsTheSelectionStart()
    {
        QFETCH(int, offset);
        QFETCH(QString, shown);
        w->Book()->SetText(QStringLiteral("NT: Jude"));
        ReaderTextArea *text = w->EditField1();
        // A scroll position set before the press shows that Update neither scrolls nor moves the
        // selection.
        text->setScrollPosition(321);
        text->setSelStart(offset);
        press(w->Update());
        QCOMPARE(w->Book()->Text(), shown);
        QCOMPARE(text->SelStart(), offset);
        QCOMPARE(text->ScrollPosition(), 321);
    }

    void aSelectionAcrossTwoBooksNamesTheFirst()
    {
        // Start 206700 with length 100 runs past Genesis's last byte, 206727, into the Exodus
        // heading; Update goes by the start alone and names Genesis.
        w->EditField1()->setSelStart(206700);
        w->EditField1()->setSelLength(100);
        w->Comments()->SetText(QStringLiteral("kept"));
        press(w->Update());
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        QCOMPARE(w->EditField1()->SelLength(), 100);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("kept"));
    }

    void theBookButtonsFollowTheFieldsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("next");
        QTest::newRow("Genesis") << "OT: Genesis" << false << true;
        QTest::newRow("Revelation") << "NT: Revelation" << true << false;
        QTest::newRow("Exodus") << "OT: Exodus" << true << true;
        QTest::newRow("Jude") << "NT: Jude" << true << true;
        // Text without a testament prefix enables both buttons, so only the exact first and last
        // book names disable one.
        QTest::newRow("not a book") << "Genesis" << true << true;
    }

    void theBookButtonsFollowTheFieldsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, back);
        QFETCH(bool, next);
        // From the opposite state first, so that each button really has to change.
        w->Book()->SetText(back ? QStringLiteral("OT: Genesis") : QStringLiteral("NT: Revelation"));
        w->Book()->SetText(text);
        QCOMPARE(w->BackOneBook()->isEnabled(), back);
        QCOMPARE(w->NextBook()->isEnabled(), next);
    }

    void aHitOnAHeadingsFirstCharacterKeepsTheBook()
    {
        w->Book()->SetText(QStringLiteral("NT: Jude"));
        // Per the Update rows above, this hit lands on 206728, the Exodus heading's first byte,
        // which belongs to no book, so the field keeps its text.
        QTest::keyClicks(w->FindString(), QStringLiteral("The Second Book of Moses"));
        press(w->Find());
        QCOMPARE(w->EditField1()->SelStart(), 206728);
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: Jude"));
    }
};

LUMENOR_TEST_MAIN(ReadingBooksTest)
#include "test_reading_books.moc"
