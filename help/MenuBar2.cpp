/*
 * Builds the help window's menu bar from two tables of rows and keeps one bar for the run.
 * MenuBar2Instance creates and fills the bar on its first call, and later calls return the same
 * bar. releaseMenuBar2 deletes it. The QPointer clears itself when the bar is destroyed, so a call
 * after a release builds a fresh bar.
 */
#include "help/MenuBar2.h"
#include "platform/MenuTable.h"
#include "shell/App.h"

#include <QPointer>

namespace {

// The item names in these rows are the names Help's accessors look up.
const MenuRow kFileMenu[] = {
    {nullptr, "FileMenu", "&File", "", ItemClass::MenuItem},
    {"FileMenu", "FilePrintHelp", "Print Help", "Cmd+P", ItemClass::MenuItem},
};
const MenuRow kEditMenu[] = {
    {nullptr, "EditMenu", "&Edit", "", ItemClass::MenuItem},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", ItemClass::MenuItem},
    {"EditMenu", "EditSeparator1", "-", nullptr, ItemClass::MenuItem},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", ItemClass::MenuItem},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", ItemClass::MenuItem},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", ItemClass::MenuItem},
    {"EditMenu", "EditClear", "Clear", "", ItemClass::MenuItem},
    {"EditMenu", "EditSeparator2", "-", nullptr, ItemClass::MenuItem},
    {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A", ItemClass::MenuItem},
};

template <size_t N>
void append(QMenuBar *bar, const MenuRow (&rows)[N])
{
    // Each item is connected to App::menuItemChosen.
    appendMenuRows(bar, rows, N, &App::menuItemChosen);
}

QPointer<MenuBar2> &sharedInstance()
{
    static QPointer<MenuBar2> instance;
    return instance;
}

} // namespace

MenuBar2::MenuBar2() { setObjectName(QStringLiteral("MenuBar2")); }

void MenuBar2::Constructor()
{
    Untitled0();
    Untitled1();
}

void MenuBar2::Untitled0() { append(this, kFileMenu); }
void MenuBar2::Untitled1() { append(this, kEditMenu); }

MenuBar2 *MenuBar2Instance()
{
    QPointer<MenuBar2> &instance = sharedInstance();
    if (!instance) {
        instance = new MenuBar2;
        // The rows are appended here, after construction, so they are added only once, when the
        // bar is first built.
        instance->Constructor();
    }
    return instance;
}

// Deleting a null pointer does nothing, so releasing twice, or releasing before the first use, is
// harmless.
void releaseMenuBar2() { delete sharedInstance().data(); }
