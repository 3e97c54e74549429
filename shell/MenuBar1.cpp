/*
 * Builds the main menu bar from four static row tables, each appended with App::menuItemChosen as
 * the one callback for every item. One bar is kept in a guarded pointer. MenuBar1Instance creates
 * and fills it on first use or after it was deleted. releaseMenuBar1 deletes it, which sets that
 * pointer back to null.
 */
#include "shell/MenuBar1.h"
#include "platform/MenuTable.h"
#include "shell/App.h"

#include <QPointer>

namespace {

// Each title row has a null parent, and its items name it as their parent. FileQuit's QuitMenuItem
// class makes menuItemChosen quit without looking up its name.
const MenuRow kFileMenu[] = {
    {nullptr, "FileMenu", "&File", "", ItemClass::MenuItem},
    {"FileMenu", "FilePrintHelp", "Print Help", "Cmd+P", ItemClass::MenuItem},
    {"FileMenu", "FileQuit", "Quit", "Cmd+Q", ItemClass::QuitMenuItem},
};
const MenuRow kEditMenu[] = {
    {nullptr, "EditMenu", "&Edit", "", ItemClass::MenuItem},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", ItemClass::MenuItem},
    {"EditMenu", "UntitledMenu1", "-", nullptr, ItemClass::MenuItem},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", ItemClass::MenuItem},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", ItemClass::MenuItem},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", ItemClass::MenuItem},
    {"EditMenu", "EditClear", "Clear", "", ItemClass::MenuItem},
};
// ApplicationMenuItem does not change dispatch in menuItemChosen, which tests only for
// QuitMenuItem.
const MenuRow kCheckForUpdateMenu[] = {
    {nullptr, "CheckforUpdateMenu", "Check for Update", "", ItemClass::ApplicationMenuItem},
    {"CheckforUpdateMenu", "CheckforUpdateCheckNow", "Check Now", "", ItemClass::MenuItem},
};
const MenuRow kHelpMenu[] = {
    {nullptr, "HelpMenu", "Lumenor Help", "", ItemClass::MenuItem},
    {"HelpMenu", "HelpShow", "Show Help", "", ItemClass::MenuItem},
    {"HelpMenu", "LumenorHelpAbout", "About ...", "", ItemClass::ApplicationMenuItem},
};

// N is deduced from the array, so the row count is never written by hand.
template <size_t N>
void append(QMenuBar *bar, const MenuRow (&rows)[N])
{
    appendMenuRows(bar, rows, N, &App::menuItemChosen);
}

// The function-local static gives one pointer, null until the first bar is made.
QPointer<MenuBar1> &sharedInstance()
{
    static QPointer<MenuBar1> instance;
    return instance;
}

} // namespace

MenuBar1::MenuBar1() { setObjectName(QStringLiteral("MenuBar1")); }

void MenuBar1::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

void MenuBar1::Untitled0() { append(this, kFileMenu); }
void MenuBar1::Untitled1() { append(this, kEditMenu); }
void MenuBar1::Untitled2() { append(this, kCheckForUpdateMenu); }
void MenuBar1::Untitled3() { append(this, kHelpMenu); }

MenuBar1 *MenuBar1Instance()
{
    QPointer<MenuBar1> &instance = sharedInstance();
    // QPointer turns null once the bar is deleted, so a released bar is built afresh.
    if (!instance) {
        instance = new MenuBar1;
        // Constructor runs once per new bar, and each call would append all four menus again.
        instance->Constructor();
    }
    return instance;
}

// Deleting a null pointer does nothing, so a second release has no effect.
void releaseMenuBar1() { delete sharedInstance().data(); }
