/*
 * Exercises the main reader window and the table-driven window mechanism it shares with a small
 * ProbeWindow, using Qt Test. Helpers in an anonymous namespace write or remove the two-bookmark
 * file, pick rows in pop-up lists, deliver wheel turns as window-system input, look for painted
 * selection pixels and record focus moves. FoundationWindowTest then checks the built controls
 * against a 40-row expectation table, and covers tab order, how often Change and TextChange fire,
 * dialog ownership, restoring minimized windows and message boxes. Tests get windows from
 * openMainWindow, shownWindow or implicitInstance. Qt Test runs cleanup after each test function,
 * so every test starts without windows or message-box answers left over from the one before.
 */
#include "TestSupport.h"
#include "bookmarks/MyBookmark.h"
#include "help/AboutBox.h"
#include "help/Help.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "shell/App.h"
#include "update/selfTest.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>

// A small window built by the same table mechanism as the main window, whose
// handlers count how often they run.
class ProbeWindow : public ToolkitWindow
{
    Q_OBJECT
public:
    ProbeWindow();
    // The key under which implicitInstance and findImplicitWindow find this window; tests compare
    // against it to tell whether the probe still exists after Close.
    static QString fullName() { return QStringLiteral("ProbeWindow.ProbeWindow"); }

    // Each counter records how many times one table handler has run. Tests read a counter before
    // and after one assignment or click to prove that the handler ran exactly once, or not at all.
    int fieldChanges = 0;
    int areaChanges = 0;
    int menuChanges = 0;
    int clicks = 0;
    // These members are not called directly: buildControls connects them to their controls through
    // the rows of kProbeControls.
    void Field_TextChange() { ++fieldChanges; }
    void Area_TextChange() { ++areaChanges; }
    void Menu_Change() { ++menuChanges; }
    void Button_Action() { ++clicks; }
};

namespace {
// Each row pairs a control description with the event to listen for and the member function to run
// on it. The pop-up's content is one string split at \r, and the tests use its rows 0 to 2. The
// initial texts "initial" and "initial text" are what initialContentRaisesNoHandler expects to
// find without any handler having run.
const ControlRow<ProbeWindow> kProbeControls[] = {
    {{"Field", Kind::TextField, 10, 10, 100, 22, "initial", kSystemFont, 0, kPlain, 0}, Event::TextChange, &ProbeWindow::Field_TextChange},
    {{"Area", Kind::TextArea, 10, 40, 100, 60, "initial text", kArial, 14, kMultiline, 1}, Event::TextChange, &ProbeWindow::Area_TextChange},
    {{"Menu", Kind::PopupMenu, 10, 110, 100, 20, "first\rsecond\rthird", kSystemFont, 0, kPlain, 2}, Event::Change, &ProbeWindow::Menu_Change},
    {{"Button", Kind::PushButton, 10, 140, 100, 20, "Press", kSystemFont, 0, kPlain, 3}, Event::Action, &ProbeWindow::Button_Action},
};
} // namespace

// fullName becomes the window's key. buildControls wires every row of kProbeControls to this
// instance, so each probe built afresh starts with zeroed counters and the table's initial
// contents.
ProbeWindow::ProbeWindow() : ToolkitWindow(fullName())
{
    setContentSize(200, 200);
    buildControls(this, kProbeControls);
}

namespace {

// The controls of one window that take the focus, in the order they get it.
class FocusRecorder : public QObject
{
public:
    // The filter is installed on the whole application because focus events go to the child
    // widgets and not to the window. The destructor removes it, so recording lasts exactly as long
    // as the recorder object.
    explicit FocusRecorder(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~FocusRecorder() override { qApp->removeEventFilter(this); }
    // Object names in the order of their FocusIn events. A control focused twice appears twice,
    // which lets the tab tests compare the whole round against an expected list.
    QStringList names;

protected:
    // Records only widgets of the watched window that carry the layoutControl property, which
    // leaves out viewports, scroll bars and other windows. Returning false lets every event go on
    // to its widget unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn && widget && widget->window() == m_window
            && widget->property("layoutControl").toBool())
            names.append(widget->objectName());
        return false;
    }

private:
    // The window whose controls are recorded. The recorder only compares against this pointer and
    // does not own it.
    QWidget *m_window;
};

// Two bookmarks, "A" at line 500 and "B" at line 900, for the next window to load.
void writeTwoBookmarks()
{
    // Creates the data folder first, because opening the file for writing fails if its folder does
    // not exist.
    QDir().mkpath(testDataFolder());
    QFile file(QDir(testDataFolder()).filePath(QStringLiteral("lumenor.txt")));
    // Truncate drops anything an earlier test wrote. If this QVERIFY fails it returns from this
    // helper only, and Qt Test records the failure against the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Names and line numbers alternate, one per line. With this file loaded, the Bookmarks pop-up
    // is expected to have 3 rows (row 0 plus one per bookmark), and picking row 1 or row 2 is
    // expected to scroll the text to 500 or 900.
    file.write("A\n500\nB\n900\n");
}

// QFile::remove just returns false when the file is absent, so calling this without a bookmark
// file is harmless.
void removeBookmarks() { QFile::remove(QDir(testDataFolder()).filePath(QStringLiteral("lumenor.txt"))); }

// Picks a row in the pop-up's open list, as the user does.
void pickInList(PopupMenu *menu, int row)
{
    // Opens the list so that the pick goes through the same view and key path as a user's pick,
    // not through a direct index assignment.
    menu->showPopup();
    QAbstractItemView *list = menu->view();
    QVERIFY(list->isVisible());
    // Moving the current index only highlights the row. The Return key that follows commits it the
    // way a user's key press would.
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // A closed list shows that the Return key ended the pop-up, so the pick is complete before the
    // caller checks Change.
    QVERIFY(!list->isVisible());
}

// A turn of the mouse wheel over the widget, delivered as the window system's
// own (only such a turn can move the focus; sendEvent would mark it the program's).
void turnWheel(QWidget *widget, int notches)
{
    // The centre in the widget's own coordinates. mapToGlobal gives the matching screen position
    // that QWheelEvent also needs.
    const QPointF centre = QRectF(widget->rect()).center();
    // 120 units of angleDelta is one standard wheel notch, so the notches value is the number of
    // clicks, and its sign gives the direction. The pixel delta is left empty and the direction is
    // not inverted.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marks the event as coming from the window system. Widgets that move the focus on a wheel
    // turn only do so for spontaneous events.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify delivers the event synchronously, so the wheel's direct effect is complete when this
    // returns. The test still processes events afterwards for anything the turn posted.
    qApp->notify(widget, &wheel);
}

// Whether the text area paints a selection: some of its pixels have the
// highlight colour.
bool showsSelection(QAbstractScrollArea *area)
{
    // Uses the Active colour group, so a selection painted in the inactive or disabled colours, or
    // hidden entirely, does not count as shown.
    const QRgb highlight = area->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // Grabs only the viewport, so the frame and the scroll bars cannot contribute pixels.
    // Converting to RGB32 gives every pixel the same layout, so each one can be compared exactly
    // with the palette's colour.
    const QImage image = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Stops at the first exactly matching pixel. Anti-aliased edges blended with the text colour
    // never match, but a single plain highlight pixel is enough.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == highlight)
                return true;
    return false;
}

// Runs `inspect` once a menu or pop-up is open, then closes it with Escape.
void whenPopupOpens(std::function<void()> inspect)
{
    // QApplication::activePopupWidget is passed as the way to find the open menu. inspect is
    // captured by value, so the lambda still holds a valid copy after this function has returned.
    whenShown(&QApplication::activePopupWidget, [inspect](QWidget *popup) {
        inspect();
        // Escape closes the menu from inside the callback, so the test's own wait for the pop-up
        // to disappear can finish.
        QTest::keyClick(popup, Qt::Key_Escape);
    });
}

} // namespace

// Every private slot is a Qt Test function. A slot named X_data fills the rows that X reads with
// QFETCH, and cleanup runs after every test function.
class FoundationWindowTest : public QObject
{
    Q_OBJECT

    struct Control
    {
        const char *name;
        // Compared with metaObject()->className(), so it must be the most derived Q_OBJECT class
        // of the control, for example QPushButton for the plain buttons.
        const char *className;
        QRect place; // window coordinates
        QString caption;
        // Checked only for controls with a pixel size, and not for the ReaderTextArea, whose size
        // is checked through TextSize instead.
        bool bold;
        int pixelSize; // 0: not a text control
        // The state right after the window is built: Find, Find Next, Find Previous and Back One
        // Book start disabled.
        bool enabled;
        // Checked only for QLineEdit and QTextEdit descendants. The other controls have no
        // read-only state, and their value is ignored.
        bool readOnly;
    };

    // Rows follow the window's table order. Dropping the labels, the rule, the resizing kit, the
    // timers and the wait label gives exactly the focus chain that tabOrderFollowsTheTable
    // expects.
    static QList<Control> controls()
    {
        // Short aliases that keep the bold column readable in the rows below.
        const bool B = true, P = false; // bold, plain
        const bool on = true, off = false;
        // Negative x values place controls left of the content. For example, ScrollList at -119
        // with width 100 ends at -19, as do BibleBooks (-419 + 400) and PushButton1 (-112 + 93).
        // The timers have an empty place because their rows are only checked for being QTimer.
        return {
            {"EditField1", "ReaderTextArea", {20, 50, 330, 180}, {}, P, 14, on, true},
            {"Line1", "Rectangle", {20, 146, 325, 1}, {}, P, 0, on, false},
            {"Find", "QPushButton", {199, 341, 70, 20}, "Find", B, 12, off, false},
            {"FindString", "TextField", {20, 340, 161, 22}, "", P, 12, on, false},
            {"StaticText2", "Label", {49, 312, 100, 20}, "Find Text", B, 12, on, false},
            {"FindAgain", "QPushButton", {286, 341, 100, 20}, "Find Next", B, 12, off, false},
            {"Up", "QPushButton", {20, 248, 120, 20}, "Fine Scroll Up", B, 12, on, false},
            {"Down", "QPushButton", {230, 248, 120, 20}, "Fine Scroll Down", B, 12, on, false},
            {"Comments", "TextArea", {367, 50, 330, 162}, "", P, 14, on, false},
            {"StaticText6", "Label", {288, 314, 100, 20}, "Total Found:", B, 12, on, false},
            {"AddBookmark", "QPushButton", {210, 18, 140, 20}, "Add Bookmark", B, 12, on, false},
            {"Bookmarks", "PopupMenu", {367, 18, 330, 20}, "Bookmarks", B, 12, on, false},
            {"ScrollList", "Listbox", {-119, 270, 100, 59}, "Scroll Position", P, 12, on, false},
            {"ClearComment", "QPushButton", {367, 280, 161, 20}, "Clear comment field", B, 12, on, false},
            {"UpdateComment", "QPushButton", {536, 280, 161, 20}, "Update Comment", B, 12, on, false},
            {"DeleteBookmark", "QPushButton", {20, 18, 140, 20}, "Delete Bookmark", B, 12, on, false},
            {"FindPrevious", "QPushButton", {400, 341, 120, 20}, "Find Previous", B, 12, off, false},
            {"BibleBooks", "Listbox", {-419, -22, 400, 273}, "Book", P, 12, on, false},
            {"StaticText7", "Label", {280, 373, 161, 20}, "Current Pointer", B, 12, on, false},
            {"BackOneBook", "QPushButton", {149, 401, 120, 20}, "Back One Book", B, 12, off, false},
            {"NextBook", "QPushButton", {448, 401, 120, 20}, "Next Book", B, 12, on, false},
            {"Kagi", "QPushButton", {551, 341, 130, 20}, "Support Quillmark", B, 12, on, false},
            {"JumpMenu", "PopupMenu", {367, 248, 172, 20}, "        Select Book", B, 12, on, false},
            {"StaticText9", "Label", {367, 221, 172, 20}, "Jump to:", B, 12, on, false},
            {"Jump", "QPushButton", {637, 248, 60, 20}, "Jump", B, 12, on, false},
            {"PageUp", "QPushButton", {35, 280, 100, 20}, "Page Up", B, 12, on, false},
            {"PageDown", "QPushButton", {230, 280, 100, 20}, "Page Down", B, 12, on, false},
            {"Chap", "TextField", {547, 248, 35, 22}, "", B, 12, on, false},
            {"Verse", "TextField", {594, 248, 35, 22}, "", B, 12, on, false},
            {"StaticText10", "Label", {583, 250, 10, 20}, ":", B, 12, on, false},
            {"StaticText11", "Label", {539, 221, 100, 20}, "Chap  Verse", B, 12, on, false},
            {"FindCount", "TextField", {204, 312, 60, 22}, "", B, 12, on, true},
            {"AdHocHits", "TextField", {386, 312, 60, 22}, "0", B, 12, on, true},
            {"Book", "TextField", {278, 401, 161, 22}, "OT: Genesis", B, 12, on, true},
            {"PushButton1", "QPushButton", {-112, 344, 93, 20}, "color info", B, 12, on, false},
            {"RubberViews1", "RubberViews", {149, 280, 20, 20}, {}, P, 0, on, false},
            {"Timer1", "QTimer", {}, {}, P, 0, on, false},
            {"Update", "QPushButton", {145, 248, 80, 20}, "Update", B, 12, on, false},
            {"Wait", "Label", {29, 384, 100, 34}, "Please\rWait", B, 12, on, false},
            {"WaitTimer", "QTimer", {}, {}, P, 0, on, false},
        };
    }

    // Returns the text each kind of control shows: a button's or label's text, a field's or area's
    // content, the pop-up's current row, or the first cell of a list box. Any other control gives
    // an empty string, which matches the empty captions of the rule, the resizing kit and the
    // timers. The first cast that succeeds decides, which matters only where one of these classes
    // derives from another.
    static QString captionOf(QObject *control)
    {
        if (auto *button = qobject_cast<QPushButton *>(control))
            return button->text();
        if (auto *label = qobject_cast<Label *>(control))
            return label->Text();
        if (auto *field = qobject_cast<TextField *>(control))
            return field->Text();
        if (auto *area = qobject_cast<TextArea *>(control))
            return area->Text();
        if (auto *menu = qobject_cast<PopupMenu *>(control))
            return menu->List(menu->ListIndex());
        if (auto *list = qobject_cast<Listbox *>(control))
            return list->Cell(0, 0);
        return {};
    }

    // The window is shown and the test waits for it to become active, because focus and key tests
    // need an active window. If activation does not happen, only a warning is logged, and the
    // calling test's own checks decide.
    static Window1 *shownWindow()
    {
        Window1 *w = openMainWindow();
        w->Show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("main window did not become active");
        return w;
    }

private slots:
    // Runs after every test function. Dropping the message-box answers and the windows here means
    // no test sees an answer or a window state left by the previous one.
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void theOpenWindowIsTheOneInstance()
    {
        // Asking for the instance twice must return the same object without building a second
        // window, as the count of top-level Window1 widgets below confirms.
        Window1 *first = openMainWindow();
        QCOMPARE(Window1Instance(), first);
        QCOMPARE(Window1Instance(), first);
        QCOMPARE(findImplicitWindow(QStringLiteral("Window1.Window1")), first);
        int mainWindows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            mainWindows += qobject_cast<Window1 *>(top) ? 1 : 0;
        QCOMPARE(mainWindows, 1);
        QCOMPARE(first->objectName(), QStringLiteral("Window1"));
        QCOMPARE(first->fullClassName(), QStringLiteral("Window1.Window1"));
    }

    void aClosedWindowIsBuiltAfresh()
    {
        // QPointer becomes null when the window is deleted, so the test can wait for the
        // destruction without keeping a dangling pointer.
        QPointer<Window1> first = openMainWindow();
        first->Book()->SetText(QStringLiteral("NT: Jude"));
        first->FindString()->SetText(QStringLiteral("grace"));
        first->Comments()->SetText(QStringLiteral("a note"));
        QString asked;
        // The answer is set before Close, because the question box is modal and would otherwise
        // wait for a user. The edited comment is what makes Close ask.
        answerMessageBox(QStringLiteral("OK"), &asked); // the note belongs to no bookmark: quit anyway
        first->Close();
        QVERIFY2(asked.contains(QStringLiteral("belongs to no bookmark")), qPrintable(asked));
        QVERIFY(!findImplicitWindow(Window1::fullName()));
        // QTRY_VERIFY keeps processing events, because the deletion may come only after the close,
        // later in the event loop.
        QTRY_VERIFY(first.isNull()); // destroyed once closed
        Window1 *second = openMainWindow();
        QVERIFY(second);
        // A rebuilt window shows the table's initial states again, not the book, search text and
        // comment set on the first window.
        QCOMPARE(second->Book()->Text(), QStringLiteral("OT: Genesis"));
        QCOMPARE(second->FindString()->Text(), QString());
        QCOMPARE(second->Comments()->Text(), QString());
        QVERIFY(!second->BackOneBook()->isEnabled());
    }

    void theProbeWindowFollowsTheSameMechanism()
    {
        auto *probe = implicitInstance<ProbeWindow>();
        // A second request returns the same probe. After Close, the key no longer finds it, and a
        // new request builds a fresh probe from the table.
        QCOMPARE(implicitInstance<ProbeWindow>(), probe);
        probe->Close();
        QTRY_VERIFY(!findImplicitWindow(ProbeWindow::fullName()));
        auto *fresh = implicitInstance<ProbeWindow>();
        QCOMPARE(fresh->control<TextField>("Field")->Text(), QStringLiteral("initial"));
    }

    void everyControlIsBuiltFromTheTable_data()
    {
        QTest::addColumn<int>("index");
        const QList<Control> all = controls();
        // Guards the expectation table: a row added or removed by mistake fails here and not as a
        // confusing mismatch in one data row.
        QCOMPARE(all.size(), 40);
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    void everyControlIsBuiltFromTheTable()
    {
        QFETCH(int, index);
        const Control expected = controls().at(index);
        Window1 *w = openMainWindow();
        // control throws ProgramError for an unknown name, so a row naming a missing control fails
        // the test at this line.
        QObject *control = w->control<QObject>(expected.name);
        QCOMPARE(control->objectName(), QLatin1String(expected.name));
        QCOMPARE(control->metaObject()->className(), expected.className);
        auto *widget = qobject_cast<QWidget *>(control);
        // The only non-widget controls in the table are the two timers, so any other non-widget is
        // a failure.
        if (!widget) {
            QVERIFY(qobject_cast<QTimer *>(control));
            return;
        }
        // Maps the origin to the content widget, so a control nested in another widget is still
        // compared in window coordinates.
        QCOMPARE(QRect(widget->mapTo(w->content(), QPoint(0, 0)), widget->size()), expected.place);
        // isVisibleTo still holds for the controls placed left of the content, because they are
        // shown and merely lie outside the visible area.
        QVERIFY(widget->isVisibleTo(w));
        QCOMPARE(widget->isEnabled(), expected.enabled);
        QCOMPARE(captionOf(control), expected.caption);
        if (expected.pixelSize > 0) {
            // The ReaderTextArea reports its size through TextSize, so it is checked against 14
            // instead of through the widget's font.
            if (auto *reader = qobject_cast<ReaderTextArea *>(widget)) {
                QCOMPARE(reader->TextSize(), 14.0);
            } else {
                QCOMPARE(widget->font().family(), QStringLiteral("Liberation Sans"));
                QCOMPARE(widget->font().pixelSize(), expected.pixelSize);
                QCOMPARE(widget->font().bold(), expected.bold);
            }
        }
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(field->isReadOnly(), expected.readOnly);
        if (auto *area = qobject_cast<QTextEdit *>(widget))
            QCOMPARE(area->isReadOnly(), expected.readOnly);
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // Default buttons are only set later, for example once search text is typed. At start,
            // no button of the table may be default, and none may be marked as cancel button.
            QVERIFY(!button->isDefault()); // no default or cancel button at start
            QVERIFY(!button->property("cancelButton").toBool());
        }
    }

    void textControlsAreAlignedAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("centred");
        // These fields and labels are centred. FindString, the search field, is the one control
        // expected to keep its text aligned to the left.
        for (const char *name : {"Chap", "Verse", "FindCount", "AdHocHits", "Book", "StaticText2", "StaticText6",
                                 "StaticText7", "StaticText9", "StaticText10", "StaticText11", "Wait"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        QTest::newRow("FindString") << QStringLiteral("FindString") << false;
    }

    void textControlsAreAlignedAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(bool, centred);
        Window1 *w = openMainWindow();
        // control takes a const char *, so the QString from the data row is converted to Latin-1
        // first.
        QWidget *control = w->control<QWidget>(name.toLatin1().constData());
        Qt::Alignment alignment;
        if (auto *field = qobject_cast<QLineEdit *>(control))
            alignment = field->alignment();
        else
            alignment = qobject_cast<QLabel *>(control)->alignment();
        QCOMPARE(bool(alignment & Qt::AlignHCenter), centred);
    }

    void tabOrderFollowsTheTable()
    {
        Window1 *w = openMainWindow();
        const QStringList expected = {
            "EditField1", "Find", "FindString", "FindAgain", "Up", "Down", "Comments", "AddBookmark", "Bookmarks",
            "ScrollList", "ClearComment", "UpdateComment", "DeleteBookmark", "FindPrevious", "BibleBooks", "BackOneBook",
            "NextBook", "Kagi", "JumpMenu", "Jump", "PageUp", "PageDown", "Chap", "Verse", "FindCount", "AdHocHits",
            "Book", "PushButton1", "Update"};
        QStringList chain;
        QWidget *widget = w->EditField1();
        // nextInFocusChain also returns disabled and hidden widgets, viewports and scroll bars.
        // Keeping only the expected names, each at its first appearance, leaves the order of the
        // table's focusable controls. The loop ends once the chain comes back round to EditField1.
        do {
            if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
                chain.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != w->EditField1());
        QCOMPARE(chain, expected);
        // labels, the rule, the resizing kit and the timers take no focus
        for (const char *name : {"StaticText2", "StaticText6", "StaticText7", "StaticText9", "StaticText10",
                                 "StaticText11", "Wait", "Line1", "RubberViews1"})
            QCOMPARE(w->control<QWidget>(name)->focusPolicy(), Qt::NoFocus);
    }

    void theTabKeyWalksTheEnabledControls()
    {
        Window1 *w = shownWindow();
        w->EditField1()->SetFocus();
        QStringList visited;
        // Eight Tab presses from EditField1, each recording where the focus landed. Unlike the
        // chain above, the Tab key skips disabled controls.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        // disabled Find and Find Next are skipped; the hidden list passes the focus on
        QCOMPARE(visited, QStringList({"FindString", "Up", "Down", "Comments", "AddBookmark", "Bookmarks",
                                       "ClearComment", "UpdateComment"}));
    }

    void tabAndShiftTabWalkEveryControlInOrder_data()
    {
        QTest::addColumn<bool>("bookmarks");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab, no bookmarks") << false << false;
        QTest::newRow("Shift+Tab, no bookmarks") << false << true;
        QTest::newRow("Tab, two bookmarks") << true << false;
        QTest::newRow("Shift+Tab, two bookmarks") << true << true;
    }

    // Every enabled control of the focus order gets the focus in turn, the
    // controls outside the window included, and each key press moves it to
    // another control that can be seen.
    void tabAndShiftTabWalkEveryControlInOrder()
    {
        QFETCH(bool, bookmarks);
        QFETCH(bool, backwards);
        // The file must exist before shownWindow, because the window loads the bookmarks while it
        // is being built. Otherwise the file is removed, so the Bookmarks pop-up keeps only row 0.
        if (bookmarks)
            writeTwoBookmarks();
        else
            removeBookmarks();
        Window1 *w = shownWindow();
        QCOMPARE(w->Bookmarks()->ListCount(), bookmarks ? 3 : 1);
        QStringList order = {"FindString", "Up", "Down", "Comments", "AddBookmark", "Bookmarks", "ScrollList",
                             "ClearComment", "UpdateComment", "DeleteBookmark", "BibleBooks", "NextBook", "Kagi",
                             "JumpMenu", "Jump", "PageUp", "PageDown", "Chap", "Verse", "FindCount", "AdHocHits",
                             "Book", "PushButton1", "Update"};
        // Shift+Tab walks the same round in reverse.
        if (backwards)
            std::reverse(order.begin(), order.end());
        // Added after the reversal, so the round ends back at EditField1 in either direction.
        order.append(QStringLiteral("EditField1")); // and round again
        w->EditField1()->SetFocus();
        // Created after EditField1 has the focus, so the starting focus is not recorded; only the
        // final return to EditField1 is.
        FocusRecorder recorder(w);
        QWidget *before = QApplication::focusWidget();
        // The two list boxes and PushButton1 lie outside the window and pass the focus on within
        // the same key press. The 25 names therefore need 25 - 3 = 22 presses, while the recorder
        // still sees all 25 FocusIn events.
        const qsizetype presses = order.size() - 3; // the lists and PushButton1 take the focus on the way
        for (qsizetype press = 0; press < presses; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(now != before, qPrintable(now->objectName()));
            // After each press the focus must rest on a table control inside the content area, so
            // the controls left of the window are never where a press ends.
            QVERIFY2(now->property("layoutControl").toBool() && w->content()->rect().intersects(now->geometry()),
                     qPrintable(now->objectName()));
            before = now;
        }
        QCOMPARE(recorder.names, order);
        removeBookmarks();
    }

    void everyPickRaisesChangeOnce_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Picking the same row again must still raise Change. The rows cover a book of the jump
        // menu, its placeholder row 0, and both bookmarks from writeTwoBookmarks.
        QTest::newRow("JumpMenu, the same book again") << "JumpMenu" << 8 << 8;
        QTest::newRow("JumpMenu, the placeholder again") << "JumpMenu" << 0 << 0;
        QTest::newRow("JumpMenu, another book") << "JumpMenu" << 8 << 9;
        QTest::newRow("Bookmarks, the same bookmark again") << "Bookmarks" << 1 << 1;
        QTest::newRow("Bookmarks, another bookmark") << "Bookmarks" << 1 << 2;
    }

    void everyPickRaisesChangeOnce()
    {
        QFETCH(QString, menu);
        QFETCH(int, first);
        QFETCH(int, second);
        // The file is written so the window loads both bookmarks, then removed at once; the open
        // window keeps what it read, and later tests find no file.
        writeTwoBookmarks();
        Window1 *w = shownWindow();
        removeBookmarks();
        auto *popup = w->control<PopupMenu>(menu.toLatin1().constData());
        QSignalSpy changes(popup, &PopupMenu::Change);
        pickInList(popup, first);
        // One pick raises exactly one Change, whether or not the row differs from the one shown.
        QCOMPARE(changes.count(), 1);
        // What the first pick did is undone, so that only a second Change can redo it.
        if (menu == QLatin1String("JumpMenu")) {
            // Clicking Jump undoes the first pick's effect of making Jump the default button, so a
            // default Jump after the second pick can only come from a second Change.
            w->Jump()->click();
            QVERIFY(!w->Jump()->isDefault());
        } else {
            // Moves the text away from the bookmark's line for the same reason: only a second
            // Change can scroll it back.
            w->EditField1()->setScrollPosition(10);
        }
        pickInList(popup, second);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(popup->ListIndex(), second);
        if (menu == QLatin1String("JumpMenu"))
            QVERIFY(w->Jump()->isDefault());
        else
            QCOMPARE(w->EditField1()->ScrollPosition(), second == 1 ? 500 : 900);
    }

    void aKeyOnTheClosedMenuPicksOnce()
    {
        Window1 *w = shownWindow();
        QSignalSpy changes(w->JumpMenu(), &PopupMenu::Change);
        w->JumpMenu()->setFocus();
        // Down on the closed pop-up moves from row 0 to row 1 and raises one Change, which makes
        // Jump the default button just as a pick from the list does.
        QTest::keyClick(w->JumpMenu(), Qt::Key_Down);
        QCOMPARE(w->JumpMenu()->ListIndex(), 1);
        QCOMPARE(changes.count(), 1);
        QVERIFY(w->Jump()->isDefault());
    }

    void theWheelPicksNothing_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("focus");
        // With the focus in the comments, Down does not move the text (0). With the focus in the
        // text, Down scrolls it by one line (1).
        QTest::addColumn<int>("scrolledBy"); // the Down key after the wheel, in the text with the focus
        for (const char *menu : {"Bookmarks", "JumpMenu"}) {
            QTest::addRow("%s, focus in the comment field", menu) << menu << "Comments" << 0;
            QTest::addRow("%s, focus in the text", menu) << menu << "EditField1" << 1;
        }
    }

    // An edited comment makes a stray bookmark change ask its question, and a
    // jump menu change would make Jump the default button: neither happens,
    // and the next Down key still goes to the text the focus was in.
    void theWheelPicksNothing()
    {
        QFETCH(QString, menu);
        QFETCH(QString, focus);
        QFETCH(int, scrolledBy);
        writeTwoBookmarks();
        Window1 *w = shownWindow();
        removeBookmarks();
        auto *popup = w->control<PopupMenu>(menu.toLatin1().constData());
        // Selects row 1 of the pop-up, then clicks Jump, so that Jump is not the default button
        // before the wheel turns.
        popup->setListIndex(1);
        w->Jump()->click();
        // Jump resets the Bookmarks pop-up, so the bookmark is selected again after it.
        if (menu == QStringLiteral("Bookmarks"))
            popup->setListIndex(1); // the jump let go of the bookmark
        // A known scroll position, so the one-line move from the Down key can be checked exactly.
        w->EditField1()->setScrollPosition(20);
        w->Comments()->setFocus();
        // Typing makes the comment edited. From then on, any stray bookmark change would raise a
        // question, which the recorded answers would reveal.
        QTest::keyClicks(w->Comments(), QStringLiteral("edited"));
        QWidget *focused = w->control<QWidget>(focus.toLatin1().constData());
        focused->setFocus();
        QStringList questions;
        // Every box would be answered No and its text recorded. An empty list at the end proves no
        // question was asked.
        answerEveryMessageBox(QStringLiteral("No"), &questions);
        QSignalSpy changes(popup, &PopupMenu::Change);
        // Turns in both directions and by several notches, because each could move a pop-up's row
        // if the wheel reached it.
        for (int notches : {-1, -3, 1, 2})
            turnWheel(popup, notches);
        // Runs anything the wheel turns posted before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), focused);
        // The Down key goes to whatever holds the focus, which shows the focus really stayed in
        // the chosen text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(popup->ListIndex(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(w->EditField1()->ScrollPosition(), 20 + scrolledBy);
        QVERIFY(!w->Jump()->isDefault());
        QVERIFY(questions.isEmpty());
    }

    void dialogsBelongToTheMainWindow_data()
    {
        QTest::addColumn<QString>("dialog");
        // The three dialogs, each identified by the key that findImplicitWindow uses.
        QTest::newRow("About box") << AboutBox::fullName();
        QTest::newRow("version dialog") << selfTest::fullName();
        QTest::newRow("bookmark-name dialog") << MyBookmark::fullName();
    }

    // The window manager keeps a dialog above the window it belongs to and
    // places it itself: the program sets no position of its own.
    void dialogsBelongToTheMainWindow()
    {
        QFETCH(QString, dialog);
        Window1 *w = shownWindow();
        // Each dialog is opened the way the program opens it: the About and update actions of the
        // application, or a click on Add Bookmark.
        if (dialog == AboutBox::fullName())
            AppInstance()->LumenorHelpAbout_Action();
        else if (dialog == selfTest::fullName())
            AppInstance()->CheckforUpdateCheckNow_Action();
        else
            QTest::mouseClick(w->AddBookmark(), Qt::LeftButton);
        ToolkitWindow *shown = findImplicitWindow(dialog);
        QVERIFY(shown);
        // Waiting for the dialog to be exposed ensures its native window exists before
        // windowHandle and its transient parent are read.
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(shown->isWindow());
        QCOMPARE(shown->parentWidget(), w);
        QCOMPARE(shown->windowType(), Qt::Dialog);
        QCOMPARE(shown->windowHandle()->transientParent(), w->windowHandle());
        // Qt sets WA_Moved only when the program moves the widget itself. A clear flag shows that
        // the window manager chose the position.
        QVERIFY(!shown->testAttribute(Qt::WA_Moved));
        // A default button of the main window leaves the dialog's alone.
        if (dialog == MyBookmark::fullName()) {
            auto *bookmark = static_cast<MyBookmark *>(shown);
            // Typing a name makes the dialog's Enter button its default.
            QTest::keyClicks(bookmark->BookmarkField(), QStringLiteral("name"));
            QVERIFY(bookmark->Enter()->isDefault());
            // Typing a chapter makes Jump the default of the main window, while the dialog's Enter
            // stays default. Each top-level window keeps its own default button.
            QTest::keyClicks(w->Chap(), QStringLiteral("3"));
            QVERIFY(w->Jump()->isDefault());
            QVERIFY(bookmark->Enter()->isDefault());
        }
    }

    void showBringsBackAMinimizedWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("help window") << Help::fullName() << false;
        QTest::newRow("About box") << AboutBox::fullName() << false;
        QTest::newRow("version dialog") << selfTest::fullName() << false;
        // The probe is the one window that is maximized before it is minimized, to check that Show
        // restores the maximized state and not the normal one.
        QTest::newRow("a maximized window comes back maximized") << ProbeWindow::fullName() << true;
    }

    void showBringsBackAMinimizedWindow()
    {
        QFETCH(QString, window);
        QFETCH(bool, maximized);
        Window1 *w = shownWindow();
        // The same action opens the window the first time and restores it the second time, so both
        // steps go through the program's own path.
        const auto showAgain = [&] {
            if (window == Help::fullName())
                w->HelpShow()->trigger();
            else if (window == AboutBox::fullName())
                AppInstance()->LumenorHelpAbout_Action();
            else if (window == selfTest::fullName())
                AppInstance()->CheckforUpdateCheckNow_Action();
            else
                implicitInstance<ProbeWindow>()->Show();
        };
        showAgain();
        QPointer<ToolkitWindow> shown = findImplicitWindow(window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        if (maximized)
            shown->Maximize();
        shown->showMinimized();
        // Minimizing is asynchronous with the window system, so the test waits for the state.
        QTRY_VERIFY(shown->isMinimized());
        w->activateWindow(); // the offscreen screen leaves a minimized window active
        QTRY_COMPARE(QApplication::activeWindow(), w);

        // The second call must find the existing window, bring it back from minimized, restore its
        // earlier state and activate it.
        showAgain();
        QCOMPARE(findImplicitWindow(window), shown.data()); // the same window, not a new one
        QVERIFY(!shown->isMinimized());
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowState(), maximized ? Qt::WindowMaximized : Qt::WindowNoState);
        QTRY_COMPARE(QApplication::activeWindow(), shown.data());
    }

    void aMenuKeepsTheSelectionShown_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("way");
        // Three text areas times three ways of opening a menu gives nine rows.
        for (const char *area : {"comment field", "Bible text", "help text"})
            for (const char *way : {"menu bar, mouse", "menu bar, Alt+E", "context menu"})
                QTest::addRow("%s, %s", area, way) << area << way;
    }

    // The Edit menu acts on the selection, so the user sees it while a menu
    // is open and while the menu bar has the keyboard; the selection hides
    // once the focus goes elsewhere and shows again when it comes back.
    void aMenuKeepsTheSelectionShown()
    {
        QFETCH(QString, area);
        QFETCH(QString, way);
        Window1 *w = shownWindow();
        ToolkitWindow *window = w;
        QAbstractScrollArea *text = nullptr;
        if (area == "comment field") {
            w->Comments()->SetText(QStringLiteral("a comment with words to select"));
            // Selects 15 characters starting at position 2 in the comment text.
            w->Comments()->setSelStart(2);
            w->Comments()->setSelLength(15);
            text = w->Comments();
        } else if (area == "Bible text") {
            w->EditField1()->setSelStart(0);
            w->EditField1()->setSelLength(60);
            text = w->EditField1();
        } else {
            // The help text lives in its own window. The test waits until that window is active
            // before selecting in it, so the selection is painted in the active colours.
            w->HelpShow()->trigger();
            Help *help = HelpInstance();
            QTRY_COMPARE(QApplication::activeWindow(), help);
            help->EditField1()->setSelStart(0);
            help->EditField1()->setSelLength(200);
            window = help;
            text = help->EditField1();
        }
        text->setFocus();
        // The selection must already show while the text has the focus, before any menu opens.
        QVERIFY(showsSelection(text));

        bool shownWhileOpen = false;
        // The callback stores whether the selection showed at the moment the menu was open. It
        // runs from within the menu's own event handling.
        whenPopupOpens([&] { shownWhileOpen = showsSelection(text); });
        if (way == "menu bar, mouse") {
            auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
            // Finds the Edit menu by its action's object name and clicks the middle of its title
            // in the menu bar.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->findChild<QAction *>("EditMenu")).center());
        } else if (way == "menu bar, Alt+E") {
            // Alt+E opens the Edit menu by its mnemonic while the text keeps the focus.
            QTest::keyClick(text, Qt::Key_E, Qt::AltModifier);
        } else {
            // A keyboard context-menu event is sent to the viewport, because a scroll area
            // receives context-menu events through its viewport.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5));
            QApplication::sendEvent(text->viewport(), &menu);
        }
        QTRY_VERIFY(shownWhileOpen);
        // Waits until the callback has closed the menu with Escape.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Escape from a menu bar's menu leaves the keyboard with the menu bar.
        QVERIFY(showsSelection(text));

        if (window == w) {
            // In the main window, giving the focus to another control is enough to move the focus
            // away from the text.
            w->FindString()->setFocus(Qt::MouseFocusReason);
        } else {
            // For the help text the focus leaves by activating the main window, so the help window
            // becomes inactive.
            w->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), w);
        }
        // With the focus elsewhere, no highlight-coloured pixel may remain in the text.
        QVERIFY(!showsSelection(text));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // Focus comes back with MouseFocusReason, and the same selection must show again.
        text->setFocus(Qt::MouseFocusReason);
        QVERIFY(showsSelection(text));
    }

    // The help window has a menu bar of its own: it is no dialog.
    void theHelpWindowStandsOnItsOwn()
    {
        Window1 *w = shownWindow();
        // The help window opens through the application's own action, the same path its menu item
        // uses.
        AppInstance()->HelpShow_Action();
        Help *help = HelpInstance();
        // Neither a Qt parent nor a window-system transient parent: the help window is a top-level
        // window of its own.
        QVERIFY(!help->parentWidget());
        QVERIFY(help->windowHandle()->transientParent() != w->windowHandle());
    }

    void hiddenControlsLieLeftOfTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ScrollList") << QStringLiteral("ScrollList");
        QTest::newRow("BibleBooks") << QStringLiteral("BibleBooks");
        QTest::newRow("PushButton1") << QStringLiteral("PushButton1");
    }

    void hiddenControlsLieLeftOfTheWindow()
    {
        QFETCH(QString, name);
        Window1 *w = shownWindow();
        QWidget *control = w->control<QWidget>(name.toLatin1().constData());
        // The right edge of each control must be x + width = -19. For example, ScrollList: -119 +
        // 100 = -19.
        QCOMPARE(control->geometry().left() + control->geometry().width(), -19);
        QVERIFY(control->isVisibleTo(w));
        // The controls exist and count as visible, but lie entirely outside the content area.
        QVERIFY(!w->content()->rect().intersects(control->geometry()));
    }

    void theRuleAndTheWaitLabelAreRed()
    {
        Window1 *w = openMainWindow();
        // The rule is a child of the text area, not of the content widget.
        QCOMPARE(w->Line1()->parentWidget(), static_cast<QWidget *>(w->EditField1()));
        // Its place inside EditField1 is (0, 96). With EditField1 at (20, 50), this gives (20,
        // 146) in window coordinates, as the table expects.
        QCOMPARE(w->Line1()->geometry(), QRect(0, 96, 325, 1));
        QCOMPARE(w->Line1()->FillColor(), QColor(255, 2, 20));
        Label *wait = w->Wait();
        QCOMPARE(wait->palette().color(QPalette::WindowText), QColor(255, 2, 20));
        QVERIFY(wait->wordWrap() || wait->text().contains(QLatin1Char('\n')));
        // The \r in the table's "Please\rWait" becomes a line break in the label.
        QCOMPARE(wait->text(), QStringLiteral("Please\nWait"));
        QVERIFY(wait->testAttribute(Qt::WA_TranslucentBackground));
        // The resizing kit lets mouse events pass through to the controls under it.
        QVERIFY(w->RubberViews1()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void theWindowHasItsDesignSize()
    {
        Window1 *w = shownWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Lumenor"));
        // The content has the table's design size, 717 × 441, and Width and Height report the same
        // numbers.
        QCOMPARE(w->content()->size(), QSize(717, 441));
        QCOMPARE(w->Width(), 717);
        QCOMPARE(w->Height(), 441);
        QCOMPARE(w->content()->minimumSize(), QSize(717, 441));
        // The window's minimum may be larger than the content's, because a menu bar and frame are
        // added to it.
        QVERIFY(w->minimumSize().width() >= 717);
        // a request for a smaller window still leaves the design size
        w->resize(400, 200);
        // A smaller resize request is limited by the minimum size. QTRY waits, because the window
        // system answers asynchronously.
        QTRY_COMPARE(w->content()->size(), QSize(717, 441));
    }

    void theMainWindowStartsWithTheDesignedStates()
    {
        // Built, not yet opened: the states come from the table alone.
        auto *w = new Window1;
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        QCOMPARE(w->AdHocHits()->Text(), QStringLiteral("0"));
        QCOMPARE(w->FindCount()->Text(), QString());
        for (const char *name : {"Find", "FindAgain", "FindPrevious", "BackOneBook"})
            QVERIFY2(!w->control<QPushButton>(name)->isEnabled(), name);
        QVERIFY(w->NextBook()->isEnabled());
        QCOMPARE(w->JumpMenu()->ListCount(), 1);
        QCOMPARE(w->JumpMenu()->List(0), QStringLiteral("        Select Book"));
        QCOMPARE(w->JumpMenu()->ListIndex(), 0);
        QCOMPARE(w->Bookmarks()->ListCount(), 1);
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);
        QCOMPARE(w->ScrollList()->ListCount(), 1);
        QCOMPARE(w->ScrollList()->Cell(0, 0), QStringLiteral("Scroll Position"));
        // BibleBooks is filled from the table with 67 rows.
        QCOMPARE(w->BibleBooks()->ListCount(), 67);
        // Both timers are already running once the window is built, even before it is shown.
        QVERIFY(w->Timer1()->isActive());
        QVERIFY(w->WaitTimer()->isActive());
        delete w;
    }

    void initialContentRaisesNoHandler()
    {
        auto *probe = implicitInstance<ProbeWindow>();
        // Filling the table's initial contents ran none of the handlers.
        QCOMPARE(probe->fieldChanges, 0);
        QCOMPARE(probe->areaChanges, 0);
        QCOMPARE(probe->menuChanges, 0);
        QCOMPARE(probe->control<TextField>("Field")->Text(), QStringLiteral("initial"));
        QCOMPARE(probe->control<TextArea>("Area")->Text(), QStringLiteral("initial text"));
        QCOMPARE(probe->control<PopupMenu>("Menu")->ListIndex(), 0);
        // once built, every change runs the handler at once, inside the assignment
        probe->control<TextField>("Field")->SetText(QStringLiteral("next"));
        QCOMPARE(probe->fieldChanges, 1);
        probe->control<PopupMenu>("Menu")->setListIndex(2);
        QCOMPARE(probe->menuChanges, 1);
        probe->control<QPushButton>("Button")->click();
        QCOMPARE(probe->clicks, 1);
    }

    void threeDigitFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Each row types keys one by one. The field keeps only digits, and at most three of them.
        // For example, "12a34" keeps 1, 2 and 3, then refuses 4.
        QTest::newRow("letters are refused") << "Chap" << "12a34" << "123";
        QTest::newRow("at most three digits") << "Verse" << "9999" << "999";
        QTest::newRow("no blank, no sign") << "Chap" << " -7" << "7";
        QTest::newRow("only letters") << "Verse" << "abc" << "";
        QTest::newRow("one digit") << "Chap" << "0" << "0";
    }

    void threeDigitFieldsTakeDigitsOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Window1 *w = shownWindow();
        TextField *target = w->control<TextField>(field.toLatin1().constData());
        target->setFocus();
        // keyClicks sends one key event per character, so the field's filter sees each key as it
        // would from a user.
        QTest::keyClicks(target, typed);
        QCOMPARE(target->Text(), shown);
    }

    void returnInAOneDigitFieldPressesTheDefaultButton()
    {
        Window1 *w = shownWindow();
        // Any message box the jump raises is answered OK, so a modal box cannot stop the test.
        answerEveryMessageBox(QStringLiteral("OK"), nullptr);
        QSignalSpy returns(w->Chap(), &QLineEdit::returnPressed);
        QSignalSpy jumps(w->Jump(), &QPushButton::clicked);
        // Jump is made default by hand here, without typing anything that would make it default.
        w->Jump()->setDefault(true);
        w->Chap()->setFocus();
        QTest::keyClicks(w->Chap(), QStringLiteral("1"));
        // Return in the chapter field first raises returnPressed, then clicks the default button
        // once.
        QTest::keyClick(w->Chap(), Qt::Key_Return);
        QCOMPARE(returns.count(), 1);
        QCOMPARE(jumps.count(), 1);
        // with no default button Return presses nothing
        w->Jump()->setDefault(false);
        QTest::keyClicks(w->Verse(), QStringLiteral("2"));
        w->Jump()->setDefault(false);
        // With Jump no longer default, the Return in Verse clicks nothing, and the count of Jump
        // clicks stays 1.
        QTest::keyClick(w->Verse(), Qt::Key_Return);
        QCOMPARE(jumps.count(), 1);
    }

    void returnPressesTheFocusedButtonElseTheDefault_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("scrollPosition"); // after the key; -1: where Find puts it
        // Starting from scroll position 20, Fine Scroll Up gives 19 and Fine Scroll Down gives 21.
        // The search field row expects Find to run instead.
        QTest::newRow("Return on Fine Scroll Up") << "Up" << int(Qt::Key_Return) << 19;
        QTest::newRow("Enter on Fine Scroll Down") << "Down" << int(Qt::Key_Enter) << 21;
        QTest::newRow("Space on Fine Scroll Up") << "Up" << int(Qt::Key_Space) << 19;
        QTest::newRow("Return in the search field") << "FindString" << int(Qt::Key_Return) << -1;
    }

    // Find is the default button once a search text is typed.
    void returnPressesTheFocusedButtonElseTheDefault()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, scrollPosition);
        Window1 *w = shownWindow();
        w->FindString()->setFocus();
        QTest::keyClicks(w->FindString(), QStringLiteral("grace"));
        // Typed search text is what makes Find the default button.
        QVERIFY(w->Find()->isDefault());
        w->EditField1()->setScrollPosition(20);
        QWidget *target = w->control<QWidget>(focus.toLatin1().constData());
        // TabFocusReason gives the control the focus as if the user had tabbed to it.
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        // A focused button takes Return, Enter and Space itself. Only the search field, which is
        // no button, passes Return on to the default Find.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        const bool findRan = scrollPosition < 0;
        // FindCount is filled only when Find ran, so an empty count shows that the focused button
        // took the key.
        QCOMPARE(w->FindCount()->Text().isEmpty(), !findRan);
        if (!findRan)
            QCOMPARE(w->EditField1()->ScrollPosition(), scrollPosition);
    }

    void programSetFieldsCannotBeTypedInto_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("FindCount") << QStringLiteral("FindCount");
        QTest::newRow("AdHocHits") << QStringLiteral("AdHocHits");
        QTest::newRow("Book") << QStringLiteral("Book");
    }

    void programSetFieldsCannotBeTypedInto()
    {
        QFETCH(QString, field);
        Window1 *w = shownWindow();
        TextField *target = w->control<TextField>(field.toLatin1().constData());
        const QString before = target->Text();
        target->setFocus();
        // Digits, a letter and then Backspace: none of them may change a field that only the
        // program fills.
        QTest::keyClicks(target, QStringLiteral("57x"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(target->Text(), before);
    }

    void settingATextFieldRaisesTextChangeOnce_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a new text") << "OT: Genesis" << "NT: Revelation";
        // Setting the same text, or emptying a field that is already empty, still raises
        // TextChange exactly once.
        QTest::newRow("the same text") << "OT: Genesis" << "OT: Genesis";
        QTest::newRow("emptied") << "OT: Genesis" << "";
        QTest::newRow("empty stays empty") << "" << "";
    }

    void settingATextFieldRaisesTextChangeOnce()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto *probe = implicitInstance<ProbeWindow>();
        TextField *field = probe->control<TextField>("Field");
        // The spy is created after the first assignment, so it counts only the assignment under
        // test.
        field->SetText(before);
        QSignalSpy changes(field, &TextField::TextChange);
        const int handled = probe->fieldChanges;
        field->SetText(after);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(probe->fieldChanges, handled + 1);
        QCOMPARE(field->Text(), after);
    }

    void settingAPopupRowRaisesChange_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("another row") << 0 << 2;
        // Setting the row the pop-up already shows still raises Change.
        QTest::newRow("the row it shows") << 1 << 1;
        QTest::newRow("back to row 0") << 2 << 0;
    }

    void settingAPopupRowRaisesChange()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        auto *probe = implicitInstance<ProbeWindow>();
        PopupMenu *menu = probe->control<PopupMenu>("Menu");
        menu->setListIndex(before);
        const int handled = probe->menuChanges;
        menu->setListIndex(after);
        QCOMPARE(probe->menuChanges, handled + 1);
        QCOMPARE(menu->ListIndex(), after);
    }

    void settingATextAreaRaisesTextChangeOnce_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a new text") << "" << "first line\nsecond line";
        QTest::newRow("the same text") << "note" << "note";
        QTest::newRow("emptied") << "note" << "";
        QTest::newRow("emptying an empty area") << "" << "";
        // Markup is kept as literal text: Text() returns the tags unchanged.
        QTest::newRow("markup stays text") << "" << "<b>bold</b>";
    }

    void settingATextAreaRaisesTextChangeOnce()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto *probe = implicitInstance<ProbeWindow>();
        TextArea *area = probe->control<TextArea>("Area");
        area->SetText(before);
        const int handled = probe->areaChanges;
        area->SetText(after);
        QCOMPARE(probe->areaChanges, handled + 1);
        QCOMPARE(area->Text(), after);
    }

    void typingInATextAreaRaisesTextChange()
    {
        Window1 *w = shownWindow();
        QSignalSpy changes(w->Comments(), &TextArea::TextChange);
        w->Comments()->setFocus();
        QTest::keyClicks(w->Comments(), QStringLiteral("ab"));
        // Each typed character raises its own TextChange: "ab" gives 2.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("ab"));
        // the Tab key moves on instead of entering a tab
        QTest::keyClick(w->Comments(), Qt::Key_Tab);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("ab"));
    }

    void anErrorInAHandlerIsReportedAndTheProgramGoesOn()
    {
        auto *probe = implicitInstance<ProbeWindow>();
        QPushButton *button = probe->control<QPushButton>("Button");
        int afterThrow = 0;
        // Adds a second handler to the button's Action event. It throws ProgramError with a kind
        // and a message, which the program is expected to show in a message box.
        hookEvent(probe, button, Event::Action, [&afterThrow] {
            throw ProgramError(QStringLiteral("IOException"), QStringLiteral("the file could not be written"));
            ++afterThrow;
        });
        QString shown;
        // The box is answered OK, and its text is stored in shown, so the kind and message can be
        // checked afterwards.
        answerMessageBox(QStringLiteral("OK"), &shown);
        button->click();
        QVERIFY2(shown.contains(QStringLiteral("IOException")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("the file could not be written")));
        // afterThrow stays 0 because the throw leaves the lambda before the increment.
        QCOMPARE(afterThrow, 0);
        QCOMPARE(probe->clicks, 1); // the handler hooked before it ran as usual
        // and the next event is handled as usual
        answerMessageBox(QStringLiteral("OK"));
        button->click();
        QCOMPARE(probe->clicks, 2);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aMissingControlRaisesTheNilObjectError()
    {
        Window1 *w = openMainWindow();
        try {
            // An unknown name raises ProgramError of kind NilObjectException instead of returning
            // null.
            w->control<QWidget>("NoSuchControl");
            QFAIL("no error raised");
        } catch (const ProgramError &error) {
            QCOMPARE(error.kind(), QStringLiteral("NilObjectException"));
        }
        // a control of another class is not taken for the one asked for
        QVERIFY_THROWS_EXCEPTION(ProgramError, w->control<QPushButton>("FindString"));
    }

    void questionsReturnTheButtonCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("answer");
        // Each row names a question code, the button to press and the value askQuestion must
        // return: code 52 gives 6 for Yes and 7 for No, code 305 gives 1 for OK and 2 for Cancel.
        QTest::newRow("52 Yes") << 52 << "Yes" << 6;
        QTest::newRow("52 No") << 52 << "No" << 7;
        QTest::newRow("305 OK") << 305 << "OK" << 1;
        QTest::newRow("305 Cancel") << 305 << "Cancel" << 2;
    }

    void questionsReturnTheButtonCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, pressed);
        QFETCH(int, answer);
        QString title = QStringLiteral("unset");
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString defaultButton;
        // Runs when the question box appears. It records the title, icon and default button with &
        // mnemonics removed, then clicks the button whose text matches the row.
        whenModalShows([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            icon = box->icon();
            defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString();
            for (QAbstractButton *button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == pressed)
                    button->click();
        });
        QCOMPARE(askQuestion(QStringLiteral("Do you want to update your comment first?"), code), answer);
        // Questions have an empty title and a warning icon. Only code 305 is checked for Cancel as
        // its default button.
        QCOMPARE(title, QString());
        QCOMPARE(icon, QMessageBox::Warning);
        if (code == 305)
            QCOMPARE(defaultButton, QStringLiteral("Cancel"));
    }

    void messageBoxesShowMarkupAsPlainText_data()
    {
        QTest::addColumn<int>("code"); // 0: showMessage
        QTest::newRow("message") << 0;
        QTest::newRow("question 52") << 52;
        QTest::newRow("question 305") << 305;
    }

    void messageBoxesShowMarkupAsPlainText()
    {
        QFETCH(int, code);
        // Contains tags, an entity and a link, any of which would change the shown text if the box
        // interpreted it as rich text.
        const QString markup = QStringLiteral("<b>Genesis</b> &amp; <a href=\"x\">Exodus</a>");
        Qt::TextFormat boxFormat = Qt::AutoText;
        Qt::TextFormat labelFormat = Qt::AutoText;
        QString labelText;
        whenModalShows([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            boxFormat = box->textFormat();
            // Takes the box's label that holds the message, found by its text, so its own format
            // and text can be read.
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label->text().contains(QStringLiteral("Genesis"))) {
                    labelText = label->text();
                    labelFormat = label->textFormat();
                }
            }
            // Closes the box with its first button, so showMessage or askQuestion can return.
            box->buttons().constFirst()->click();
        });
        if (code == 0)
            showMessage(markup);
        else
            askQuestion(markup, code);
        QCOMPARE(boxFormat, Qt::PlainText);
        QCOMPARE(labelFormat, Qt::PlainText);
        // The label shows the markup unchanged, including &amp;, which rich text would have shown
        // as &.
        QCOMPARE(labelText, markup);
    }
};

// Both Q_OBJECT classes are defined in this .cpp file, so their meta-object code comes from the
// moc file included after this line.
LUMENOR_TEST_MAIN(FoundationWindowTest)
#include "test_foundation_window.moc"
