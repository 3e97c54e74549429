/*
 * Checks the help window against its fixed text: the exact help string, its nine coloured ranges,
 * and how each opening of the window styles, places and sizes it. It also checks the shared menu
 * bar and that the Edit and undo actions never alter the read-only text. The helpers in the
 * anonymous namespace do four jobs: find the live help window, flush deferred deletions, turn the
 * area's '\n' breaks into helpText()'s '\r' breaks, and count characters whose colour or weight
 * differs from the ranges. Every slot gets its windows from the instance accessors, and cleanup()
 * removes them after each slot so no window carries over.
 */
#include "TestSupport.h"
#include "help/Help.h"
#include "help/HelpText.h"
#include "help/MenuBar2.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Keeps a top-level Help only when findImplicitWindow for Help::fullName() returns that same
// widget, so the list holds at most one window.
QList<Help *> openHelpWindows()
{
    QList<Help *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *help = qobject_cast<Help *>(widget); help && findImplicitWindow(Help::fullName()) == help)
            windows.append(help);
    return windows;
}

// Delivers pending deleteLater events now, so a closed window is destroyed before the next check
// instead of lingering until the event loop runs.
void processDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// helpText() holds no '\n' (helpTextIsExact proves it), so mapping the area's breaks to '\r' lets
// the two strings be compared directly.
QString areaText(TextArea *area) { return area->Text().replace(QLatin1Char('\n'), QLatin1Char('\r')); }

// The colour and boldness of the character at the 0-based offset.
QTextCharFormat formatAt(TextArea *area, int offset)
{
    QTextCursor cursor(area->document());
    // QTextCursor::charFormat reports the character before the cursor, so the cursor goes one past
    // the offset to read the character at it.
    cursor.setPosition(offset + 1);
    return cursor.charFormat();
}

void makeActive(QWidget *window)
{
    window->activateWindow();
    // Focus and selection-painting checks depend on the window being active, so this waits until
    // the platform reports it.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Characters whose colour or boldness differs from the nine ranges on a black,
// plain ground.
int wronglyStyledCharacters(TextArea *area)
{
    // Every character starts as expected black and plain, then each range overwrites its span with
    // its colour and bold; a range covering "Introduction:" marks those 13 indexes blue and bold.
    QVector<QRgb> expected(helpText().size(), qRgb(0, 0, 0));
    QVector<bool> bold(helpText().size(), false);
    for (const HelpColourRange &range : helpColourRanges())
        for (int i = range.start; i < range.start + range.length; ++i) {
            expected[i] = range.colour;
            bold[i] = true;
        }
    int wrong = 0;
    for (int i = 0; i < helpText().size(); ++i) {
        if (helpText().at(i) == QLatin1Char('\r'))
            continue; // a paragraph break carries no character format of its own
        const QTextCharFormat format = formatAt(area, i);
        // A character with no foreground brush of its own is drawn in the palette's text colour,
        // which the opening test pins to black.
        const QRgb shown = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb() : qRgb(0, 0, 0);
        const bool shownBold = format.fontWeight() == QFont::Bold;
        // A character counts once whether its colour, its weight or both are off.
        if (shown != expected[i] || shownBold != bold[i])
            ++wrong;
    }
    return wrong;
}

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt Test runs cleanup after every test function; the message-box answering stops first so
        // a leftover answer cannot catch a box in the next slot.
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void helpTextIsExact()
    {
        const QString text = helpText();
        QCOMPARE(text.size(), 3252);
        // 23 paragraphs joined by "\r\r" need 22 breaks of two characters, which gives exactly 44
        // '\r' and no lone break.
        QCOMPARE(text.count(QLatin1Char('\r')), 44);
        QVERIFY(!text.contains(QLatin1Char('\n')));
        const QStringList paragraphs = text.split(QStringLiteral("\r\r"));
        QCOMPARE(paragraphs.size(), 23);
        const QList<int> indented = {3, 4, 6, 7, 8, 9, 10, 12, 18, 19, 20};
        // Paragraph numbers here are 1-based to match the indented list above.
        for (int i = 1; i <= 23; ++i) {
            const QString &paragraph = paragraphs.at(i - 1);
            QVERIFY2(!paragraph.contains(QLatin1Char('\r')), qPrintable(paragraph));
            // "Indented" means exactly five leading spaces followed by a non-space; six spaces or
            // a tab do not count.
            const bool hasBlanks = paragraph.startsWith(QStringLiteral("     ")) && !paragraph.at(5).isSpace();
            QCOMPARE(hasBlanks, indented.contains(i));
            QCOMPARE(paragraph.startsWith(QLatin1Char('\t')), i == 21);
        }
        QCOMPARE(paragraphs.at(0), QStringLiteral("Introduction:"));
        QCOMPARE(paragraphs.at(22), QStringLiteral("When you close Lumenor, bookmarks and comments are saved for use in future sessions."));
        // Seven opening and seven closing curly double quotes, and one curly apostrophe.
        QCOMPARE(text.count(QChar(0x201C)), 7);
        QCOMPARE(text.count(QChar(0x201D)), 7);
        QCOMPARE(text.count(QChar(0x2019)), 1);
        QVERIFY(text.contains(QStringLiteral("A \u201CPlease Wait\u201D message is displayed initially at launch to let the Bible text be "
                                             "loaded and Jesus\u2019 passages be colored red.")));
        QVERIFY(text.contains(QStringLiteral("(the search is case sensitive; \"Book\" is different from \"book\")")));
    }

    void colourRangesCoverTheirText_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("covered");
        QTest::addColumn<QRgb>("colour");
        // Headings are blue and the two navigation notes red; both notes end with the same
        // sentence held in note.
        const QRgb blue = qRgb(0, 0, 255);
        const QRgb red = qRgb(255, 0, 0);
        const QString note = QStringLiteral(" does not update the \u201CCurrent Pointer\u201D display automatically but you can highlight "
                                            "any word and click on the \u201CUpdate\u201D button to update the \u201CCurrent Pointer\u201D "
                                            "display with the name of the book.");
        QTest::newRow("Introduction") << 1 << QStringLiteral("Introduction:") << blue;
        QTest::newRow("Ways to Navigate") << 2 << QStringLiteral("Ways to Navigate:") << blue;
        QTest::newRow("scrollbar note") << 3 << (QStringLiteral("Navigating using the scrollbar") + note) << red;
        QTest::newRow("Text Search") << 4 << QStringLiteral("Text Search:") << blue;
        QTest::newRow("Full Screen") << 5 << QStringLiteral("Full Screen:") << blue;
        QTest::newRow("Initial Wait") << 6 << QStringLiteral("Initial Wait:") << blue;
        QTest::newRow("Bookmarks") << 7 << QStringLiteral("Bookmarks:") << blue;
        QTest::newRow("bookmarks note") << 8 << (QStringLiteral("Navigating using Bookmarks") + note) << red;
        QTest::newRow("Comments") << 9 << QStringLiteral("Comments:") << blue;
    }

    void colourRangesCoverTheirText()
    {
        QFETCH(int, order);
        QFETCH(QString, covered);
        QFETCH(QRgb, colour);
        QCOMPARE(helpColourRanges().size(), size_t(9));
        // order is 1-based, so row 1 reads range 0.
        const HelpColourRange &range = helpColourRanges()[size_t(order - 1)];
        QCOMPARE(helpText().mid(range.start, range.length), covered);
        QCOMPARE(range.colour, colour);
    }

    // Each opening colours exactly the nine ranges and selects nothing; a
    // window closed and built again looks the same.
    void openingColoursTheHeadingsAndNotes()
    {
        openMainWindow();
        // The second round makes HelpInstance build a new window after the first was closed and
        // deleted, so a rebuilt window must match a fresh one.
        for (int round = 0; round < 2; ++round) {
            Help *help = HelpInstance();
            TextArea *area = help->EditField1();
            QCOMPARE(areaText(area), helpText());
            QVERIFY(area->isReadOnly());
            QCOMPARE(area->SelStart(), 0);
            QCOMPARE(area->SelLength(), 0);
            QCOMPARE(wronglyStyledCharacters(area), 0);
            QCOMPARE(area->palette().color(QPalette::Text), QColor(Qt::black));
            // The window is closed and its deletion flushed; the empty list proves it was
            // destroyed, not just hidden.
            help->Close();
            processDeferredDeletes();
            QVERIFY(openHelpWindows().isEmpty());
        }
    }

    void showHelpTwiceLeavesOneWindowAtTheMainCorner()
    {
        Window1 *main = openMainWindow();
        main->Show();
        main->move(120, 90);
        // A second trigger must reuse the open window rather than add one.
        main->HelpShow()->trigger();
        main->HelpShow()->trigger();
        const QList<Help *> windows = openHelpWindows();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Lumenor Help"));
        // The help window's corner sits 50 pixels right of and below the main window's; with main
        // moved to (120, 90), that is (170, 140).
        QCOMPARE(windows.first()->Left(), main->Left() + 50);
        QCOMPARE(windows.first()->Top(), main->Top() + 50);
    }

    // The frame's corner, title bar included, lands 50 pixels right of and
    // below the main window's, on the first Show Help as on later ones.
    void theFrameLandsAtTheMainCornerEveryTime()
    {
        Window1 *main = openMainWindow();
        main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // The repeated corner checks a later Show Help with the main window unmoved; the third
        // checks the help window follows a moved main window.
        const QList<QPoint> mainCorners = {QPoint(120, 90), QPoint(120, 90), QPoint(300, 210)};
        for (const QPoint &corner : mainCorners) {
            main->move(corner);
            // The window system applies moves later, so the check retries until the frame reports
            // the new corner.
            QTRY_COMPARE(main->frameGeometry().topLeft(), corner);
            main->HelpShow()->trigger();
            Help *help = HelpInstance();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            // Left and Top report the target at once; frameGeometry only matches after the
            // platform has placed the window.
            QCOMPARE(QPoint(help->Left(), help->Top()), corner + QPoint(50, 50));
            QTRY_COMPARE(help->frameGeometry().topLeft(), corner + QPoint(50, 50));
            // A title bar puts the inside below the frame, so matching the frame corner is a
            // distinct claim from matching geometry().
            QVERIFY(help->geometry().top() > help->frameGeometry().top()); // the frame, not the inside
        }
        QCOMPARE(openHelpWindows().size(), 1);
    }

    // A selection shows only while the help text has the focus.
    void theSelectionIsHiddenWithoutTheFocus()
    {
        Help *help = HelpInstance();
        TextArea *area = help->EditField1();
        makeActive(help);
        area->clearFocus();
        QVERIFY(!area->hasFocus());
        // The baseline is painted without focus and without a selection.
        const QImage plain = area->viewport()->grab().toImage();
        area->setSelStart(0);
        area->setSelLength(200);
        // Setting a 200-character selection without focus must not change a single pixel.
        QCOMPARE(area->viewport()->grab().toImage(), plain);
        area->setFocus();
        QVERIFY(area->hasFocus());
        QVERIFY(area->viewport()->grab().toImage() != plain);
        area->clearFocus();
        QCOMPARE(area->viewport()->grab().toImage(), plain);
        QCOMPARE(area->SelLength(), 200); // hidden, not dropped
    }

    void selectionReport()
    {
        Help *help = HelpInstance();
        QString shown;
        // The next message box is answered with OK and its text stored in shown; this must be set
        // up before the click that opens the box.
        answerMessageBox(QStringLiteral("OK"), &shown);
        help->PushButton1()->click();
        QCOMPARE(shown, QStringLiteral("Start: 0 Length: 0"));

        // Offset 673 with length 17 covers "Ways to Navigate:", the second heading, as the
        // selected text proves.
        help->EditField1()->setSelStart(673);
        help->EditField1()->setSelLength(17);
        QCOMPARE(help->EditField1()->textCursor().selectedText(), QStringLiteral("Ways to Navigate:"));
        answerMessageBox(QStringLiteral("OK"), &shown);
        help->PushButton1()->click();
        QCOMPARE(shown, QStringLiteral("Start: 673 Length: 17"));
    }

    // The window keeps its size, and the report button lies wholly outside it.
    void fixedWindowHidesTheReportButton()
    {
        Help *help = HelpInstance();
        // Minimum and maximum size are equal, so a resize to 700 by 700 leaves the 350 by 348
        // content unchanged.
        QCOMPARE(help->content()->size(), QSize(350, 348));
        QCOMPARE(help->minimumSize(), help->maximumSize());
        help->resize(700, 700);
        QCOMPARE(help->content()->size(), QSize(350, 348));
        const Qt::WindowFlags flags = help->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QCOMPARE(help->EditField1()->geometry(), QRect(20, 19, 310, 309));
        const QRect button = help->PushButton1()->geometry();
        // At x 397 the button starts past the 350-pixel content width, so it is never drawn;
        // selectionReport still clicks it programmatically.
        QCOMPARE(button, QRect(397, 310, 17, 18));
        QVERIFY(!help->content()->rect().intersects(button));
        QVERIFY(help->PushButton1()->visibleRegion().isEmpty());
    }

    void menuBarItems()
    {
        struct Item
        {
            const char *name;
            const char *text;
            const char *shortcut;
        };
        // Expected items in menu order; an empty text marks a separator and an empty shortcut
        // means none.
        const Item file[] = {{"FilePrintHelp", "Print Help", "Ctrl+P"}};
        const Item edit[] = {{"EditUndo", "&Undo", "Ctrl+Z"},  {"EditSeparator1", "", ""},      {"EditCut", "Cu&t", "Ctrl+X"},
                             {"EditCopy", "&Copy", "Ctrl+C"},  {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "Clear", ""},
                             {"EditSeparator2", "", ""},       {"EditSelectAll", "Select &All", "Ctrl+A"}};
        Help *help = HelpInstance();
        QMenuBar *bar = qobject_cast<QMenuBar *>(help->menuWidget());
        QCOMPARE(bar, MenuBar2Instance());
        const QList<QAction *> menus = bar->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0), help->FileMenu());
        QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
        QCOMPARE(menus.at(1), help->EditMenu());
        QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
        // Each action must be the first child of the bar with its objectName, so names must be
        // unique under the bar; a separator is expected exactly where the text is empty.
        const auto check = [bar](QMenu *menu, const Item *items, int count) {
            const QList<QAction *> actions = menu->actions();
            QCOMPARE(actions.size(), count);
            for (int i = 0; i < count; ++i) {
                QAction *action = actions.at(i);
                QCOMPARE(action, bar->findChild<QAction *>(QLatin1String(items[i].name)));
                QCOMPARE(action->isSeparator(), QByteArrayView(items[i].text).isEmpty());
                if (!action->isSeparator())
                    QCOMPARE(action->text(), QString::fromLatin1(items[i].text));
                QCOMPARE(action->shortcut().toString(), QString::fromLatin1(items[i].shortcut));
                QVERIFY(action->isVisible() && action->isEnabled());
            }
        };
        check(menus.at(0)->menu(), file, 1);
        check(menus.at(1)->menu(), edit, 8);
        // The first Edit separator sits at index 1, between Undo and Cut.
        QCOMPARE(help->EditSeparator1(), menus.at(1)->menu()->actions().at(1));
    }

    // The shared bar outlives a closed help window and serves the next one.
    void sharedMenuBarSurvivesAClosedWindow()
    {
        Help *first = HelpInstance();
        // The QPointer becomes null if the bar is deleted, so the later checks show it outlived
        // the closed window.
        QPointer<QWidget> bar = first->menuWidget();
        QVERIFY(bar);
        first->Close();
        processDeferredDeletes();
        QVERIFY(bar);
        QCOMPARE(bar.data(), MenuBar2Instance());
        QCOMPARE(MenuBar2Instance()->actions().size(), 2);

        Help *second = HelpInstance();
        QCOMPARE(second->menuWidget(), bar.data());
        QVERIFY(bar->isVisible());
        // In window coordinates the bar ends above the content's top edge, so the reused bar does
        // not cover the text.
        QVERIFY(bar->geometry().bottom() < second->content()->mapTo(second, QPoint(0, 0)).y());
        QCOMPARE(second->content()->size(), QSize(350, 348));
    }

    // The Edit items act on the focused help text, which they never change.
    void editMenuLeavesTheTextAsItIs()
    {
        Help *help = HelpInstance();
        makeActive(help);
        TextArea *area = help->EditField1();
        area->setFocus();
        QCOMPARE(QApplication::focusWidget(), area);

        help->EditSelectAll()->trigger();
        QCOMPARE(area->SelStart(), 0);
        // Select All covers all 3252 characters of the help text.
        QCOMPARE(area->SelLength(), 3252);
        help->EditCopy()->trigger();
        // The copied text carries '\n' where the help string has '\r'.
        QCOMPARE(QApplication::clipboard()->text(), QString(helpText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));

        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        // Each item runs against the same 20-character selection at 100 with "pasted" on the
        // clipboard; the objectName labels any failure.
        for (QAction *item : {help->EditPaste(), help->EditCut(), help->EditClear(), help->EditUndo()}) {
            area->setSelStart(100);
            area->setSelLength(20);
            item->trigger();
            QVERIFY2(areaText(area) == helpText(), qPrintable(item->objectName()));
        }
    }

    // The help text never changes while the window is open, so there is
    // nothing to undo or redo: its colours and bold stay, however often asked.
    void undoAndRedoKeepTheColours_data()
    {
        QTest::addColumn<QString>("way");
        // "menu" triggers Edit > Undo; any other value is a key sequence, with commas separating
        // successive steps.
        QTest::newRow("Edit > Undo") << "menu";
        QTest::newRow("Ctrl+Z") << "Ctrl+Z";
        QTest::newRow("Ctrl+Z, then Ctrl+Shift+Z") << "Ctrl+Z,Ctrl+Shift+Z";
        QTest::newRow("Ctrl+Z, then Ctrl+Y") << "Ctrl+Z,Ctrl+Y";
    }
    void undoAndRedoKeepTheColours()
    {
        QFETCH(QString, way);
        Help *help = HelpInstance();
        makeActive(help);
        TextArea *area = help->EditField1();
        area->setFocus();
        QCOMPARE(QApplication::focusWidget(), area);
        QVERIFY(!area->document()->isUndoAvailable());
        QVERIFY(!area->document()->isRedoAvailable());

        for (const QString &step : way.split(QLatin1Char(','))) {
            // Each step is repeated 25 times.
            for (int i = 0; i < 25; ++i) { // more steps than there are coloured ranges
                if (step == QStringLiteral("menu"))
                    help->EditUndo()->trigger();
                else
                    QTest::keySequence(area, QKeySequence(step));
            }
        }
        // After all steps the text, the styling, the empty selection at 0 and the empty undo and
        // redo stacks are exactly as at opening.
        QCOMPARE(areaText(area), helpText());
        QCOMPARE(wronglyStyledCharacters(area), 0);
        QCOMPARE(area->SelStart(), 0);
        QCOMPARE(area->SelLength(), 0);
        QVERIFY(!area->document()->isUndoAvailable());
        QVERIFY(!area->document()->isRedoAvailable());
    }
};

LUMENOR_TEST_MAIN(HelpWindowTest)
#include "test_help_window.moc"
