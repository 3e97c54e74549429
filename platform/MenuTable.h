#pragma once
#include <QMenuBar>

// A menu bar is built from rows: a row without a menu is a top-level menu,
// any other row an item appended to the end of the named menu.
enum class ItemClass { MenuItem, QuitMenuItem, ApplicationMenuItem };

struct MenuRow
{
    const char *menu;     // the top-level menu's name; nullptr for a top-level menu itself
    const char *name;
    const char *text;     // "-" is a separator; an ampersand marks the access key
    const char *shortcut; // "Cmd+P", "" for none, nullptr when never set
    ItemClass itemClass;
};

// Appends the rows to the bar; choosing an item calls `chosen` with its name and class.
using MenuChoice = void (*)(const QString &name, ItemClass itemClass);
void appendMenuRows(QMenuBar *bar, const MenuRow *rows, size_t count, MenuChoice chosen);

// The Edit menu's commands, acting on the focused text control.
enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };
bool runEditCommand(EditCommand command);
