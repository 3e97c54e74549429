/*
 * Builds a menu bar from a table of MenuRow entries and routes edit commands to the focused text
 * widget. appendMenuRows makes a top-level menu for each row that has no menu name. Otherwise it
 * adds an item or separator to the menu whose action carries that name, so a menu's row has to
 * come before its items. Choosing an item calls chosen with the item's name and class under
 * runGuarded. runEditCommand acts on whichever widget has the keyboard focus and tells the caller
 * whether it was a kind it handles.
 */
#include "platform/MenuTable.h"
#include "platform/ErrorReport.h"
#include "platform/ReaderTextArea.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace {

QKeySequence shortcutOf(const char *text)
{
    QString shortcut = QString::fromLatin1(text);
    // A table shortcut written as "Cmd+Q" becomes "Ctrl+Q" before Qt parses it.
    shortcut.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence(shortcut);
}

} // namespace

void appendMenuRows(QMenuBar *bar, const MenuRow *rows, size_t count, MenuChoice chosen)
{
    for (size_t i = 0; i < count; ++i) {
        const MenuRow &row = rows[i];
        const QString name = QLatin1String(row.name);
        QAction *item = nullptr;
        if (!row.menu) {
            auto *menu = new QMenu(QString::fromUtf8(row.text), bar);
            // The QMenu gets the "Popup" suffix while its menu action takes the plain name below,
            // so a later row's findChild finds the action by that name.
            menu->setObjectName(name + QStringLiteral("Popup"));
            item = menu->menuAction();
            bar->addMenu(menu);
        } else {
            QAction *owner = bar->findChild<QAction *>(QLatin1String(row.menu));
            QMenu *menu = owner ? owner->menu() : nullptr;
            // A missing menu ends the call with ProgramError, and rows already added stay in the
            // bar.
            if (!menu)
                throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("no menu named %1").arg(QLatin1String(row.menu)));
            // A text of exactly "-" makes a separator.
            if (QByteArrayView(row.text) == "-")
                item = menu->addSeparator();
            else
                item = menu->addAction(QString::fromUtf8(row.text));
            // The quit and application roles let Qt place the item in the platform's application
            // menu where one exists.
            if (row.itemClass == ItemClass::QuitMenuItem)
                item->setMenuRole(QAction::QuitRole);
            else if (row.itemClass == ItemClass::ApplicationMenuItem)
                item->setMenuRole(QAction::ApplicationSpecificRole);
            else
                item->setMenuRole(QAction::NoRole);
            const ItemClass itemClass = row.itemClass;
            // The lambda copies the name, class and callback, so the row table is not read again
            // when the item is triggered; runGuarded reports any exception from chosen.
            QObject::connect(item, &QAction::triggered, bar, [name, itemClass, chosen] { runGuarded([&] { chosen(name, itemClass); }); });
        }
        item->setObjectName(name);
        // Makes the bar each item's QObject parent, so the item is deleted with the bar.
        item->setParent(bar);
        item->setVisible(true);
        if (row.shortcut)
            item->setShortcut(shortcutOf(row.shortcut));
    }
}

bool runEditCommand(EditCommand command)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focus)) {
        switch (command) {
        case EditCommand::Undo: field->undo(); break;
        case EditCommand::Cut: field->cut(); break;
        case EditCommand::Copy: field->copy(); break;
        case EditCommand::Paste: field->paste(); break;
        case EditCommand::Clear:
            // del() would take the character after the cursor, even in a read-only field
            if (!field->isReadOnly() && field->hasSelectedText())
                field->del();
            break;
        case EditCommand::SelectAll: field->selectAll(); break;
        }
        // True means the focused widget took the command, even when Clear had nothing selected.
        return true;
    }
    if (auto *area = qobject_cast<QTextEdit *>(focus)) {
        switch (command) {
        case EditCommand::Undo: area->undo(); break;
        case EditCommand::Cut: area->cut(); break;
        case EditCommand::Copy: area->copy(); break;
        case EditCommand::Paste: area->paste(); break;
        case EditCommand::Clear:
            // removeSelectedText does nothing without a selection, so only the read-only check is
            // needed here.
            if (!area->isReadOnly())
                area->textCursor().removeSelectedText();
            break;
        case EditCommand::SelectAll: area->selectAll(); break;
        }
        return true;
    }
    if (auto *reader = qobject_cast<ReaderTextArea *>(focus)) {
        if (command == EditCommand::Copy)
            reader->copy();
        else if (command == EditCommand::SelectAll)
            reader->selectAll();
        // Reader areas support only Copy and Select All; other commands do nothing but still
        // return true.
        return true;
    }
    // With no focus, or focus on any other widget, the command is left to the caller.
    return false;
}
