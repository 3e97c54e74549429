/*
 * Checks the main window from creation through its first timed events: the jump menu, the initial
 * focus, the two one-shot timers that maximise the window and remove the wait label, and resize
 * behaviour. It also checks the red-letter table and how it colours the text, the selection
 * report, and the support button opening the order page or showing its address. Each slot opens
 * its own main window through the test helpers, and cleanup() destroys all windows after every
 * slot. Data-driven slots pair a _data function with character offsets into bibleText().
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"
#include "redletter/RedLetterTable.h"
#include "shell/Addresses.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

class LifecycleTest : public QObject
{
    Q_OBJECT
private:
    // Offset of the first occurrence of text at or after from in bibleText().
    static int offsetOf(const char *text, int from = 0) { return int(bibleText().indexOf(text, from)); }

private slots:
    void cleanup() { destroyAllWindows(); }

    void openingFillsTheJumpMenuAndFocusesTheText()
    {
        Window1 *w = openMainWindow();
        // 67 entries: a placeholder at index 0, then 66 books from Genesis at 1 to Revelation at
        // 66; the placeholder starts selected.
        QCOMPARE(w->JumpMenu()->ListCount(), 67);
        QCOMPARE(w->JumpMenu()->List(0), QStringLiteral("        Select Book"));
        QCOMPARE(w->JumpMenu()->List(1), QStringLiteral("OT: Genesis"));
        QCOMPARE(w->JumpMenu()->List(40), QStringLiteral("NT: Matthew"));
        QCOMPARE(w->JumpMenu()->List(66), QStringLiteral("NT: Revelation"));
        QCOMPARE(w->JumpMenu()->ListIndex(), 0);
        w->Show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->EditField1());
        // A clicked button leaves the focus, and so the selection's highlight, where it was.
        QTest::mouseClick(w->PageDown(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->EditField1());
    }

    void timersAreOneShotsStartedWithTheControls()
    {
        Window1 *w = Window1Instance();
        // Both timers are already running as single-shots before the window is shown.
        QVERIFY(w->Timer1()->isActive() && w->Timer1()->isSingleShot());
        QVERIFY(w->WaitTimer()->isActive() && w->WaitTimer()->isSingleShot());
        QCOMPARE(w->Timer1()->interval(), 1000);
        QCOMPARE(w->WaitTimer()->interval(), 10000);
        // They are stopped so neither fires before cleanup destroys the window.
        w->Timer1()->stop();
        w->WaitTimer()->stop();
    }

    void everyResizeShowsTheFirstLineAndGenesis()
    {
        Window1 *w = openMainWindow();
        w->Show();
        // This state is set before the resize; afterwards only the scroll position and the Book
        // field may change.
        w->EditField1()->setScrollPosition(5000);
        w->EditField1()->setSelStart(1234);
        w->EditField1()->setSelLength(7);
        w->Book()->SetText(QStringLiteral("NT: Jude"));
        w->FindString()->SetText(QStringLiteral("kept"));
        w->AdHocHits()->SetText(QStringLiteral("12"));
        const int bookmarkRow = w->Bookmarks()->ListIndex();

        w->resize(w->width() + 120, w->height() + 80);
        // Resize handling may run after the event loop turns, so the check retries until the view
        // is back at the top.
        QTRY_COMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        QCOMPARE(w->EditField1()->SelStart(), 1234);
        QCOMPARE(w->EditField1()->SelLength(), 7);
        QCOMPARE(w->FindString()->Text(), QStringLiteral("kept"));
        QCOMPARE(w->AdHocHits()->Text(), QStringLiteral("12"));
        QCOMPARE(w->Bookmarks()->ListIndex(), bookmarkRow);
    }

    void theTimedMaximizeScalesEveryControlInProportion()
    {
        Window1 *w = openMainWindow();
        w->Show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect findBefore = w->Find()->geometry();
        const double textBefore = w->EditField1()->TextSize();
        const QSize before = w->content()->size();
        w->EditField1()->setScrollPosition(300); // a reader who moved during the first second

        // start(0) fires the maximise timer at once instead of after its 1000 ms.
        w->Timer1()->start(0);
        QTRY_VERIFY(w->isMaximized());
        QTRY_VERIFY(w->content()->size() != before);
        // rx and ry are the content's growth ratios: content growing from 700 to 1400 wide gives
        // rx 2, so a Find button at x 100 must land within a pixel of 200.
        const double rx = double(w->content()->width()) / before.width();
        const double ry = double(w->content()->height()) / before.height();
        QVERIFY(qAbs(w->Find()->x() - findBefore.x() * rx) <= 1);
        QVERIFY(qAbs(w->Find()->y() - findBefore.y() * ry) <= 1);
        QVERIFY(qAbs(w->Find()->width() - findBefore.width() * rx) <= 1);
        // The text size scales by the smaller of the two ratios.
        QVERIFY(qAbs(w->EditField1()->TextSize() - textBefore * qMin(rx, ry)) < 0.01);
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        // Nothing maximizes the window a second time.
        QVERIFY(!w->Timer1()->isActive());
    }

    void controlsOutsideTheWindowStayOutside()
    {
        Window1 *w = openMainWindow();
        for (const char *name : {"ScrollList", "BibleBooks", "PushButton1"})
            QCOMPARE(w->content()->findChild<QWidget *>(QLatin1String(name))->geometry().right() + 1, -19);
        w->Show();
        w->Timer1()->start(0);
        QTRY_VERIFY(w->isMaximized());
        // Waits until the maximised content is wider than 717 before checking that the controls
        // still end left of x 0.
        QTRY_VERIFY(w->content()->width() > 717);
        for (const char *name : {"ScrollList", "BibleBooks", "PushButton1"})
            QVERIFY2(w->content()->findChild<QWidget *>(QLatin1String(name))->geometry().right() < 0, name);
    }

    void theWaitLabelGoesAfterItsTimer()
    {
        Window1 *w = openMainWindow();
        w->Show();
        QVERIFY(w->Wait()->isVisible());
        // The '\r' splits the label over two lines.
        QCOMPARE(w->Wait()->Text(), QStringLiteral("Please\rWait"));
        w->WaitTimer()->start(0);
        QTRY_VERIFY(!w->Wait()->isVisible());
    }

    void theRedLetterTableHasItsThreeRuns()
    {
        const std::vector<RedLetterRow> &rows = redLetterTable();
        QCOMPARE(rows.size(), size_t(2043));
        QList<QPair<bool, int>> runs;
        for (const RedLetterRow &row : rows) {
            // Consecutive rows with the same red flag are merged into one run; 640 + 1401 + 2
            // gives the 2043 rows.
            if (runs.isEmpty() || runs.last().first != row.red)
                runs.append({row.red, 0});
            ++runs.last().second;
            // Every row must cover at least three characters and lie wholly inside the text.
            QVERIFY(row.start >= 0 && row.length >= 3 && row.start + row.length <= bibleText().size());
        }
        QCOMPARE(runs, (QList<QPair<bool, int>>{{true, 640}, {false, 1401}, {true, 2}}));
        // The last row's start is also where the insertion point is left after opening.
        QCOMPARE(rows.back().start, 3769286);
    }

    void theWordsOfJesusAreRed_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("red");
        QTest::newRow("Matthew 3:15, first red row") << 3342011 << 76 << true;
        QTest::newRow("5:4 inside the longest row") << 3345766 << 3 << false;
        QTest::newRow("Mark 11:14 narrative") << offsetOf("And his disciples heard it.") << 27 << false;
        // The search starts at 3623000 so the phrase is taken from that point on and not from an
        // earlier occurrence.
        QTest::newRow("Luke 12:22, third run") << offsetOf("Therefore I say unto you,", 3623000) << 25 << true;
        QTest::newRow("Genesis is black") << 80 << 200 << false;
    }

    void theWordsOfJesusAreRed()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(bool, red);
        Window1 *w = openMainWindow();
        const QColor expected = red ? QColor(255, 0, 0) : QColor(0, 0, 0);
        // Every character of the span must have the expected colour.
        for (int i = offset; i < offset + length; ++i)
            QCOMPARE(w->EditField1()->textColorAt(i), expected);
    }

    void noVerseLabelIsRed()
    {
        Window1 *w = openMainWindow();
        const QString text = QString::fromLatin1(bibleText());
        // A verse label is digits, a colon, then digits.
        static const QRegularExpression label(QStringLiteral("\\d+:\\d+"));
        int labels = 0;
        for (auto it = label.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            ++labels;
            for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                if (w->EditField1()->textColorAt(int(i)) != QColor(0, 0, 0))
                    QFAIL(qPrintable(QStringLiteral("red label %1 at %2").arg(match.captured()).arg(i)));
        }
        // More than 31000 labels must be found, so the check cannot pass because nothing matched.
        QVERIFY(labels > 31000);
    }

    void coloursStayOnTheirCharactersThroughAResize()
    {
        Window1 *w = openMainWindow();
        w->Show();
        w->resize(w->width() + 300, w->height() + 100);
        QTRY_COMPARE(w->EditField1()->ScrollPosition(), 0);
        // The first red row stays red and the offset inside the longest row stays black after the
        // resize.
        QCOMPARE(w->EditField1()->textColorAt(3342011), QColor(255, 0, 0));
        QCOMPARE(w->EditField1()->textColorAt(3345766), QColor(0, 0, 0));
    }

    void theInsertionPointIsLeftAtTheLastRow()
    {
        Window1 *w = openMainWindow();
        // Opening leaves an empty selection at 3769286, the last table row's start.
        QCOMPARE(w->EditField1()->SelStart(), 3769286);
        QCOMPARE(w->EditField1()->SelLength(), 0);
    }

    void theColourAidReportsTheSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        // The message takes the form "Start: <start> Length: <length>", including a zero length.
        QTest::newRow("row 0") << 3342011 << 76 << QStringLiteral("Start: 3342011 Length: 76");
        QTest::newRow("insertion point") << 42 << 0 << QStringLiteral("Start: 42 Length: 0");
    }

    void theColourAidReportsTheSelection()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, message);
        Window1 *w = openMainWindow();
        w->EditField1()->setSelStart(start);
        w->EditField1()->setSelLength(length);
        QString shown;
        answerMessageBox(QStringLiteral("OK"), &shown);
        w->PushButton1()->click();
        QCOMPARE(shown, message);
    }

    void theSupportButtonOpensTheOrderPage()
    {
        UrlCatcher catcher;
        Window1 *w = openMainWindow();
        w->Kagi()->click();
        // The click must open exactly one URL, the order page, whose query ends in "&lang=en" and
        // whose path is the root.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(Addresses::kOrderPage))});
        QVERIFY(catcher.opened.first().query().endsWith(QStringLiteral("&lang=en")));
        QCOMPARE(catcher.opened.first().path(), QStringLiteral("/"));
    }

    void theSupportButtonShowsTheOrderPageWhenNothingOpensIt()
    {
        Window1 *w = showMainWindow();
        QVERIFY(w);
        // The window must be active so that the message it shows has it as its owner.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        NoBrowser none;
        ShownMessage shown;
        answerMessageBox(QStringLiteral("OK"), &shown);
        w->Kagi()->click();
        const QString address = QString::fromLatin1(Addresses::kOrderPage);
        // With NoBrowser in place, the message must hold the address on a line of its own, with
        // selectable text and the main window as its owner.
        QVERIFY2(shown.text.contains(QLatin1Char('\n') + address + QLatin1Char('\n')), qPrintable(shown.text));
        QVERIFY(shown.selectable);
        QCOMPARE(shown.owner.data(), w);
    }
};

LUMENOR_TEST_MAIN(LifecycleTest)
#include "test_lifecycle.moc"
