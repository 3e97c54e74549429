/*
 * Sets up the application object, runs the Open event and routes chosen menu items. The Quit class
 * goes first, then a handler registered under the item's name, then the standard edit commands.
 * Quit closes the main window when one is found, or else goes through endProgram, which records
 * the end as the program's own before leaving the event loop.
 */
#include "shell/App.h"
#include "mainwindow/Window1.h"
#include "shell/DataFolder.h"

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lumenor"));
    setApplicationVersion(LongVersion());
    // The main window's close ends the program; other windows closing never do.
    setQuitOnLastWindowClosed(false);
}

// qobject_cast yields null when there is no application or it is not an App.
App *AppInstance() { return qobject_cast<App *>(QCoreApplication::instance()); }

void App::Event_Open()
{
    ensureDataFolder();
    Window1Instance()->Show();
}

void App::AddMenuHandler(const QString &itemName, MenuHandler handler) { m_menuHandlers.insert(itemName, std::move(handler)); }

bool App::runMenuHandler(const QString &itemName)
{
    const auto it = m_menuHandlers.constFind(itemName);
    if (it == m_menuHandlers.cend())
        return false;
    (*it)();
    return true;
}

void App::menuItemChosen(const QString &itemName, ItemClass itemClass)
{
    // menuItemChosen is static, so it acts on the running instance.
    App *app = AppInstance();
    if (itemClass == ItemClass::QuitMenuItem) {
        app->Quit();
        return;
    }
    // A registered handler wins over an edit command of the same name, and its bool result is not
    // used.
    if (app->runMenuHandler(itemName))
        return;
    static const QHash<QString, EditCommand> editCommands = {
        {QStringLiteral("EditUndo"), EditCommand::Undo},   {QStringLiteral("EditCut"), EditCommand::Cut},
        {QStringLiteral("EditCopy"), EditCommand::Copy},   {QStringLiteral("EditPaste"), EditCommand::Paste},
        {QStringLiteral("EditClear"), EditCommand::Clear}, {QStringLiteral("EditSelectAll"), EditCommand::SelectAll},
    };
    // Names found in neither place, such as menu titles, do nothing.
    if (const auto it = editCommands.constFind(itemName); it != editCommands.cend())
        runEditCommand(*it);
}

void App::Quit()
{
    if (ToolkitWindow *main = findImplicitWindow(Window1::fullName()))
        main->close();
    else
        endProgram(0);
}

void App::endProgram(int status)
{
    // m_ending is set before quit() so that a Quit event seen afterwards reads as the program's
    // own decision.
    m_ending = true;
    m_endStatus = status;
    quit();
}
