/*
 * Checks the application shell with Qt Test: the shared menu bar and its items, the Edit items
 * acting on whichever field has focus, Quit, the Open event and the data folder, the version
 * properties and the menu handler table. Slots reach menu items by object name through item() and
 * open the main window through openMainWindow() or shownWindow(). Qt Test runs cleanup() after
 * each test slot, so every test starts with no windows and no automatic message-box answers. The
 * menu bar survives cleanup, so all tests share one bar instance.
 */
#include "TestSupport.h"
#include "help/AboutBox.h"
#include "help/Help.h"
#include "mainwindow/Window1.h"
#include "shell/App.h"
#include "shell/DataFolder.h"
#include "shell/MenuBar1.h"
#include "update/selfTest.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

// The application object, its data folder and menu handlers, and the main menu bar.
class FoundationShellTest : public QObject
{
    Q_OBJECT

    static QAction *item(const char *name) { return MenuBar1Instance()->findChild<QAction *>(QLatin1String(name)); }

    // Focus and key events only land in the fields of an active window, so the edit and shortcut
    // tests use this helper. A window that never becomes active only logs a warning, and the
    // test's own checks then report the failure.
    static Window1 *shownWindow()
    {
        Window1 *w = openMainWindow();
        w->Show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("main window did not become active");
        return w;
    }

    // QVERIFY in a void helper records the failure and returns from this helper only, not from the
    // calling test. The QFile closes when it leaves scope, so the bytes are written before the
    // caller reads the path again.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The data folder path may hold a folder or, after the "file" row of openMakesTheDataFolder, a
    // plain file. QDir removes the folder case and QFile::remove removes the plain-file case.
    static void removeDataFolder()
    {
        QDir(testDataFolder()).removeRecursively();
        QFile::remove(testDataFolder());
    }

    // Returns the first visible top-level widget with that object name, or nullptr. A hidden
    // widget with the same name is skipped, so a closed window that is not yet deleted does not
    // count.
    static QWidget *openWindowNamed(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->isVisible())
                return top;
        return nullptr;
    }

private slots:
    // Message boxes are stopped first, so a box opened while windows are destroyed is not answered
    // by a handler left over from this test.
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    // The same pointer from two calls shows that MenuBar1Instance keeps one bar. The main window's
    // menuWidget and menuBar must be that same object. After the window is closed and every window
    // destroyed, a new main window takes the same bar again.
    void theMenuBarIsBuiltOnceAndShared()
    {
        MenuBar1 *bar = MenuBar1Instance();
        QCOMPARE(MenuBar1Instance(), bar);
        // built once: four menus, each item once
        QCOMPARE(bar->actions().size(), 4);
        QCOMPARE(bar->findChildren<QAction *>(QStringLiteral("EditCopy")).size(), 1);
        QCOMPARE(AppInstance()->MenuBar(), static_cast<QMenuBar *>(bar));
        Window1 *w = openMainWindow();
        QCOMPARE(w->menuWidget(), static_cast<QWidget *>(bar));
        QCOMPARE(w->menuBar(), static_cast<QMenuBar *>(bar));
        QVERIFY(!w->menuWidget()->isHidden());
        // the bar outlives the window that showed it
        w->Close();
        // Closing can finish only after queued events run, so the lookup is polled until the
        // window is gone.
        QTRY_VERIFY(!findImplicitWindow(Window1::fullName()));
        destroyAllWindows();
        QCOMPARE(MenuBar1Instance(), bar);
        QCOMPARE(openMainWindow()->menuWidget(), static_cast<QWidget *>(bar));
    }

    // Each menu's texts are checked in order, so indexes 0 to 3 are File, Edit, the update menu
    // and help. The Edit list places the separator UntitledMenu1 between Undo and Cut.
    void theMenusStandInOrder()
    {
        const QList<QAction *> menus = MenuBar1Instance()->actions();
        QStringList texts;
        for (QAction *menu : menus)
            texts.append(menu->text());
        QCOMPARE(texts, QStringList({"&File", "&Edit", "Check for Update", "Lumenor Help"}));
        auto namesIn = [](QAction *menu) {
            QStringList names;
            for (QAction *entry : menu->menu()->actions())
                names.append(entry->objectName());
            return names;
        };
        QCOMPARE(namesIn(menus[0]), QStringList({"FilePrintHelp", "FileQuit"}));
        QCOMPARE(namesIn(menus[1]), QStringList({"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear"}));
        QCOMPARE(namesIn(menus[2]), QStringList({"CheckforUpdateCheckNow"}));
        QCOMPARE(namesIn(menus[3]), QStringList({"HelpShow", "LumenorHelpAbout"}));
    }

    // Each row gives an item name, its text with & marking the mnemonic, its shortcut (an empty
    // QKeySequence for none) and its menu role. A role of -1 marks a menu title rather than a
    // command.
    void everyItemHasItsTextAndShortcut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<int>("role");
        const int plain = QAction::NoRole;
        QTest::newRow("FileMenu") << "FileMenu" << "&File" << QKeySequence() << -1;
        QTest::newRow("FilePrintHelp") << "FilePrintHelp" << "Print Help" << QKeySequence("Ctrl+P") << plain;
        QTest::newRow("FileQuit") << "FileQuit" << "Quit" << QKeySequence("Ctrl+Q") << int(QAction::QuitRole);
        QTest::newRow("EditMenu") << "EditMenu" << "&Edit" << QKeySequence() << -1;
        QTest::newRow("EditUndo") << "EditUndo" << "&Undo" << QKeySequence("Ctrl+Z") << plain;
        QTest::newRow("EditCut") << "EditCut" << "Cu&t" << QKeySequence("Ctrl+X") << plain;
        QTest::newRow("EditCopy") << "EditCopy" << "&Copy" << QKeySequence("Ctrl+C") << plain;
        QTest::newRow("EditPaste") << "EditPaste" << "&Paste" << QKeySequence("Ctrl+V") << plain;
        QTest::newRow("EditClear") << "EditClear" << "Clear" << QKeySequence() << plain;
        QTest::newRow("CheckforUpdateMenu") << "CheckforUpdateMenu" << "Check for Update" << QKeySequence() << -1;
        QTest::newRow("CheckforUpdateCheckNow") << "CheckforUpdateCheckNow" << "Check Now" << QKeySequence() << plain;
        QTest::newRow("HelpMenu") << "HelpMenu" << "Lumenor Help" << QKeySequence() << -1;
        QTest::newRow("HelpShow") << "HelpShow" << "Show Help" << QKeySequence() << plain;
        QTest::newRow("LumenorHelpAbout") << "LumenorHelpAbout" << "About ..." << QKeySequence()
                                          << int(QAction::ApplicationSpecificRole);
    }

    // A non-negative role is compared with menuRole(), while -1 requires the action to own a
    // submenu. The window checks at the end run for every row. They show that Window1's accessors
    // return the very QAction objects held by the bar.
    void everyItemHasItsTextAndShortcut()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        QFETCH(int, role);
        QAction *entry = item(name.toLatin1().constData());
        QVERIFY(entry);
        QCOMPARE(entry->text(), text);
        QCOMPARE(entry->shortcut(), shortcut);
        QVERIFY(entry->isVisible());
        QVERIFY(entry->isEnabled());
        QVERIFY(!entry->isSeparator());
        if (role >= 0)
            QCOMPARE(int(entry->menuRole()), role);
        else
            QVERIFY(entry->menu());
        // the main window finds each item by its name
        Window1 *w = openMainWindow();
        QCOMPARE(w->FileMenu(), item("FileMenu"));
        QCOMPARE(w->EditCopy(), item("EditCopy"));
        QCOMPARE(w->LumenorHelpAbout(), item("LumenorHelpAbout"));
    }

    // The separator is the only item here that must report isSeparator, and the main window's
    // accessor must reach it by name like any other item.
    void theSeparatorHasNoShortcut()
    {
        QAction *separator = item("UntitledMenu1");
        QVERIFY(separator);
        QVERIFY(separator->isSeparator());
        QVERIFY(separator->shortcut().isEmpty());
        QCOMPARE(openMainWindow()->UntitledMenu1(), separator);
    }

    // The items are triggered directly rather than by keys, so each one must act on the field that
    // currently holds focus. Cut, Undo and Clear below trace like this. "grace" with selection
    // (0,2) is cut, giving clipboard "gr" and text "ace". Undo restores "grace". Selection (3,2)
    // covers "ce", so Clear leaves "gra".
    void editItemsActOnTheFocusedField()
    {
        Window1 *w = shownWindow();
        QClipboard *clipboard = QApplication::clipboard();
        // Copy from one field ...
        TextField *source = w->Chap();
        source->setFocus();
        QTest::keyClicks(source, QStringLiteral("42"));
        source->selectAll();
        item("EditCopy")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("42"));
        // ... paste into the search field
        clipboard->setText(QStringLiteral("grace"));
        w->FindString()->setFocus();
        item("EditPaste")->trigger();
        QCOMPARE(w->FindString()->Text(), QStringLiteral("grace"));
        // Cut, Undo and Clear on the same field
        w->FindString()->setSelection(0, 2);
        item("EditCut")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("gr"));
        QCOMPARE(w->FindString()->Text(), QStringLiteral("ace"));
        item("EditUndo")->trigger();
        QCOMPARE(w->FindString()->Text(), QStringLiteral("grace"));
        w->FindString()->setSelection(3, 2);
        item("EditClear")->trigger();
        QCOMPARE(w->FindString()->Text(), QStringLiteral("gra"));
        // a read-only field gives its text but takes none
        w->Book()->setFocus();
        w->Book()->selectAll();
        item("EditCopy")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("OT: Genesis"));
        item("EditPaste")->trigger();
        item("EditCut")->trigger();
        item("EditClear")->trigger();
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        w->Book()->setCursorPosition(0);
        item("EditClear")->trigger();
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        // Clear takes the selection only, never the character after the cursor
        w->FindString()->setFocus();
        w->FindString()->setCursorPosition(0);
        item("EditClear")->trigger();
        QCOMPARE(w->FindString()->Text(), QStringLiteral("gra"));
        // the comment area pastes plain text
        clipboard->setText(QStringLiteral("<b>note</b>"));
        w->Comments()->setFocus();
        item("EditPaste")->trigger();
        QCOMPARE(w->Comments()->Text(), QStringLiteral("<b>note</b>"));
    }

    // These checks send real Ctrl+V and Ctrl+X key clicks, so they confirm the shortcuts reach the
    // focused field. Cutting all of "Jude" empties the field and leaves "Jude" on the clipboard.
    void theEditShortcutsReachTheFocusedField()
    {
        Window1 *w = shownWindow();
        QApplication::clipboard()->setText(QStringLiteral("Jude"));
        w->FindString()->setFocus();
        QTest::keyClick(w->FindString(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->FindString()->Text(), QStringLiteral("Jude"));
        w->FindString()->selectAll();
        QTest::keyClick(w->FindString(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w->FindString()->Text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Jude"));
    }

    // The window stops being found as soon as Quit is triggered. Its deletion can come later, so
    // it is polled through the QPointer, which becomes null when the widget is destroyed.
    void quitClosesTheMainWindow()
    {
        QPointer<Window1> w = shownWindow();
        item("FileQuit")->trigger();
        QVERIFY(!findImplicitWindow(Window1::fullName()));
        QTRY_VERIFY(w.isNull());
    }

    // Each row sets up the data folder path in one state before Open: absent, an existing folder
    // with files, or a plain file of the same name.
    void openMakesTheDataFolder_data()
    {
        QTest::addColumn<QString>("before"); // "none", "folder", "file"
        QTest::newRow("first run: no folder") << "none";
        QTest::newRow("later run: the folder with its files") << "folder";
        QTest::newRow("a plain file of that name") << "file";
    }

    // Every message box is answered "OK" and its text is collected, so the empty list proves that
    // Open reported no error in any of the three states. A plain file in the folder's place is
    // left byte for byte as it was. An existing folder keeps its comment file. A fresh folder ends
    // up empty or holding only the one main text file.
    void openMakesTheDataFolder()
    {
        QFETCH(QString, before);
        removeDataFolder();
        const QString folder = testDataFolder();
        QCOMPARE(dataFolder(), folder);
        QCOMPARE(preferencesFolder(), testPreferencesFolder());
        if (before == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(folder));
            writeFile(folder + QStringLiteral("/lumenor.txt"), "Genesis\r0\r");
            writeFile(folder + QStringLiteral("/01.txt"), "a comment");
        } else if (before == QLatin1String("file")) {
            writeFile(folder, "not a folder");
        }
        QStringList reported;
        answerEveryMessageBox(QStringLiteral("OK"), &reported);
        AppInstance()->Event_Open();
        QVERIFY(reported.isEmpty());
        const QFileInfo info(folder);
        Window1 *w = qobject_cast<Window1 *>(findImplicitWindow(Window1::fullName()));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        if (before == QLatin1String("file")) {
            QVERIFY(info.isFile());
            QFile file(folder);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("not a folder"));
        } else {
            QVERIFY(info.isDir());
            const QStringList files = QDir(folder).entryList(QDir::Files);
            if (before == QLatin1String("none")) {
                QVERIFY2(files.isEmpty() || files == QStringList({"lumenor.txt"}), qPrintable(files.join(u',')));
            } else {
                QVERIFY(files.contains(QStringLiteral("01.txt")));
                QFile comment(folder + QStringLiteral("/01.txt"));
                QVERIFY(comment.open(QIODevice::ReadOnly));
                QCOMPARE(comment.readAll(), QByteArray("a comment"));
            }
        }
        // a second Open finds the same main window
        AppInstance()->Event_Open();
        QCOMPARE(findImplicitWindow(Window1::fullName()), w);
        // The window's two timers are stopped before the folder is removed and cleanup destroys
        // the window.
        w->Timer1()->stop();
        w->WaitTimer()->stop();
        removeDataFolder();
    }

    // The version must read 3.0.0 from App's properties and from
    // QCoreApplication::applicationVersion alike, so both sources must agree.
    void versionPropertiesComeFromTheBuild()
    {
        App *app = AppInstance();
        QVERIFY(app);
        QCOMPARE(app->MajorVersion(), 3);
        QCOMPARE(app->MinorVersion(), 0);
        QCOMPARE(app->BugVersion(), 0);
        QCOMPARE(app->ShortVersion(), QStringLiteral("3.0.0"));
        QCOMPARE(app->LongVersion(), QStringLiteral("3.0.0"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("3.0.0"));
    }

    // The HelpShow handler is replaced with one that throws ProgramError. Triggering the item must
    // then show a message box that contains the error text, so the exception is caught and
    // reported by the menu path. The original handler is put back afterwards, relying on
    // AddMenuHandler to replace an entry under an existing name.
    void aMenuHandlerErrorIsReported()
    {
        App *app = AppInstance();
        app->AddMenuHandler(QStringLiteral("HelpShow"), []() -> bool {
            throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("no help"));
        });
        QString shown;
        answerMessageBox(QStringLiteral("OK"), &shown);
        item("HelpShow")->trigger();
        QVERIFY2(shown.contains(QStringLiteral("no help")), qPrintable(shown));
        app->AddMenuHandler(QStringLiteral("HelpShow"), [app] { return app->HelpShow_Action(); });
    }

    // The windows these handlers open belong to other parts of the program;
    // here only their registration and their answers to the toolkit count.
    void menuHandlersAreRegisteredByItemName()
    {
        // runMenuHandler answers false for a name that has no handler. Between the registered
        // names, all windows are destroyed and the main window is reopened, so each handler starts
        // from the same state. FilePrintHelp opens a modal window, which the whenModalShows
        // callback rejects or closes so the call can return.
        App *app = AppInstance();
        openMainWindow();
        QVERIFY(!app->runMenuHandler(QStringLiteral("NoSuchItem")));
        for (const char *name : {"CheckforUpdateCheckNow", "HelpShow", "LumenorHelpAbout"}) {
            QVERIFY2(app->runMenuHandler(QLatin1String(name)), name);
            destroyAllWindows();
            openMainWindow();
        }
        whenModalShows([](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        QVERIFY(app->runMenuHandler(QStringLiteral("FilePrintHelp")));
    }

    // The update check answers false both times while its selfTest window is shown. About and Help
    // answer true. Help opens 50 pixels right of and below the main window: from (120,90) it must
    // reach (170,140). The count at the end requires exactly one visible Help window.
    void checkNowAnswersFalseAndTheOthersTrue()
    {
        App *app = AppInstance();
        Window1 *w = openMainWindow();
        w->move(120, 90);
        QCOMPARE(app->CheckforUpdateCheckNow_Action(), false);
        QVERIFY(openWindowNamed(QStringLiteral("selfTest")));
        QCOMPARE(app->CheckforUpdateCheckNow_Action(), false);
        QCOMPARE(app->LumenorHelpAbout_Action(), true);
        QVERIFY(openWindowNamed(QStringLiteral("AboutBox")));
        QCOMPARE(app->HelpShow_Action(), true);
        QWidget *help = openWindowNamed(QStringLiteral("Help"));
        QVERIFY(help);
        QTRY_COMPARE(help->pos(), w->pos() + QPoint(50, 50)); // once the window system has moved it
        int helpWindows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            helpWindows += top->objectName() == QLatin1String("Help") && top->isVisible() ? 1 : 0;
        QCOMPARE(helpWindows, 1);
    }
};

LUMENOR_TEST_MAIN(FoundationShellTest)
#include "test_foundation_shell.moc"
