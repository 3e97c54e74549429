/*
 * Tests that Window1's line, page and book step buttons move the reader's scroll position, and
 * nothing else. Each test gets a fresh main window in init, and cleanup destroys all windows. A
 * test first sets the selection, the Book field, the jump menu and the comment text. It then
 * presses one button and checks that only the scroll position, and for book steps the Book field
 * and the book buttons, have changed. The unsaved comment must still be there and still marked
 * dirty.
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"

#include <QApplication>

namespace {
// Sends a real left click at the button's centre, so the button can take focus; the line and page
// test uses click() instead because it checks focus.
void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
} // namespace

class ReadingNavigationTest : public QObject
{
    Q_OBJECT
private:
    Window1 *w = nullptr;

    // Converts the name to Latin-1 because the lookup takes a C string name.
    QPushButton *button(const QString &name) const { return w->control<QPushButton>(name.toLatin1().constData()); }

    // Gives the display line that holds a character offset, which turns a heading's offset into
    // the scroll position expected after a book step.
    int lineOf(int offset) const { return w->EditField1()->LineNumAtCharPos(offset); }

private slots:
    void init()
    {
        QVERIFY((w = showMainWindow()));
    }

    void cleanup() { destroyAllWindows(); }

    // Up steps one line back and stops at 0. Page Up steps 10 back, clamped at 0: 11 gives 1,
    // while 10 and 7 give 0. Down and Page Down are capped at 126848: 126837 plus 10 gives 126847,
    // and 126840 plus 10 would pass the cap, so it gives 126848.
    void lineAndPageStepsStayWithinTheirBounds_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("up at 0") << "Up" << 0 << 0;
        QTest::newRow("up at 1") << "Up" << 1 << 0;
        QTest::newRow("up in the middle") << "Up" << 5000 << 4999;
        QTest::newRow("page up at 7") << "PageUp" << 7 << 0;
        QTest::newRow("page up at 10") << "PageUp" << 10 << 0;
        QTest::newRow("page up at 11") << "PageUp" << 11 << 1;
        QTest::newRow("down at the bound") << "Down" << 126848 << 126848;
        QTest::newRow("down below the bound") << "Down" << 126847 << 126848;
        QTest::newRow("page down at 126,840") << "PageDown" << 126840 << 126848;
        QTest::newRow("page down at 126,837") << "PageDown" << 126837 << 126847;
        // A jump or a bookmark may have gone past the bound: both down steps pull back to it.
        QTest::newRow("down past the bound") << "Down" << 126900 << 126848;
        QTest::newRow("page down past the bound") << "PageDown" << 126900 << 126848;
        // Up does not clamp to the bound; from 126900 it simply goes one line back.
        QTest::newRow("up past the bound") << "Up" << 126900 << 126899;
    }

    // Besides the scroll position, every other piece of state set here must come through the press
    // unchanged, including focus on the comment field.
    void lineAndPageStepsStayWithinTheirBounds()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, from);
        QFETCH(int, to);
        ReaderTextArea *text = w->EditField1();
        text->setScrollPosition(from);
        QCOMPARE(text->ScrollPosition(), from);
        text->setSelStart(1000);
        text->setSelLength(12);
        w->Book()->SetText(QStringLiteral("OT: Job"));
        w->JumpMenu()->setListIndex(19);
        w->Comments()->setFocus();
        QTest::keyClicks(w->Comments(), QStringLiteral("my note"));

        // A mouse click would give the button Qt's click focus; the handler's own part is what counts here.
        button(buttonName)->click();
        QCOMPARE(text->ScrollPosition(), to);
        // Text of no bookmark stays for a bookmark added at the new place.
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my note"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(text->SelStart(), 1000);
        QCOMPARE(text->SelLength(), 12);
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Job"));
        QCOMPARE(w->JumpMenu()->ListIndex(), 19);
        QCOMPARE(QApplication::focusWidget(), w->Comments());
    }

    // The back and next columns give the expected enabled state of Back One Book and Next Book
    // after the step: Next is off at Revelation and Back is off at Genesis. Malachi's next book
    // crosses into the New Testament.
    void bookStepsGoToTheNeighboursHeading_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("headingOffset");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("next");
        QTest::newRow("next from Genesis") << "NextBook" << "OT: Genesis" << "OT: Exodus" << 206728 << true << true;
        QTest::newRow("back from Exodus") << "BackOneBook" << "OT: Exodus" << "OT: Genesis" << 80 << false << true;
        QTest::newRow("next from Jude") << "NextBook" << "NT: Jude" << "NT: Revelation" << 4268048 << true << false;
        QTest::newRow("back from Revelation") << "BackOneBook" << "NT: Revelation" << "NT: Jude" << 4264358 << true << true;
        QTest::newRow("next from Malachi") << "NextBook" << "OT: Malachi" << "NT: Matthew" << 3334073 << true << true;
    }

    void bookStepsGoToTheNeighboursHeading()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, headingOffset);
        QFETCH(bool, back);
        QFETCH(bool, next);
        ReaderTextArea *text = w->EditField1();
        w->Book()->SetText(from);
        text->setSelStart(77777);
        w->JumpMenu()->setListIndex(5);
        w->Comments()->SetText(QStringLiteral("my note"));

        press(button(buttonName));
        QCOMPARE(w->Book()->Text(), to);
        QCOMPARE(w->BackOneBook()->isEnabled(), back);
        QCOMPARE(w->NextBook()->isEnabled(), next);
        // The heading is the fourth visible line.
        QCOMPARE(text->ScrollPosition(), lineOf(headingOffset) - 3);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my note")); // text of no bookmark stays
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(text->SelStart(), 77777);
        QCOMPARE(w->JumpMenu()->ListIndex(), 5);
    }

    // Page Down changes the view but not the Book field, so expecting Exodus shows that Next Book
    // starts from the named book rather than from Psalms on screen.
    void bookStepsMoveFromTheNamedBookNotTheVisibleOne()
    {
        ReaderTextArea *text = w->EditField1();
        text->setScrollPosition(lineOf(2200000)); // somewhere in Psalms
        press(w->PageDown());
        press(w->NextBook());
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Exodus"));
        QCOMPARE(text->ScrollPosition(), lineOf(206728) - 3);
    }

    // A Book text that names no book makes Next Book do nothing: the scroll position and the
    // unsaved comment stay as they were.
    void aBookStepFromATextThatIsNoBookChangesNothing()
    {
        w->Book()->SetText(QStringLiteral("Somewhere"));
        w->EditField1()->setScrollPosition(1234);
        w->Comments()->SetText(QStringLiteral("my note"));
        press(w->NextBook());
        QCOMPARE(w->Book()->Text(), QStringLiteral("Somewhere"));
        QCOMPARE(w->EditField1()->ScrollPosition(), 1234);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my note")); // text of no bookmark stays
        QVERIFY(w->commentOwner().commentDirty());
    }
};

LUMENOR_TEST_MAIN(ReadingNavigationTest)
#include "test_reading_navigation.moc"
