/*
 * Runs a MessageDialog as a modal Qt box. buildMessageBox makes the window, each visible button is
 * added with its role, and fitToScreen sizes the box. exec then blocks until a button or closing
 * the window ends it, and the button the click handler recorded chooses which of the dialog's own
 * buttons is returned.
 */
#include "platform/MessageDialog.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialogBox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

const MessageDialogButton *MessageDialog::ShowModal()
{
    QWidget *owner = dialogOwner();
    const MessageBoxParts parts = buildMessageBox(*this, owner);
    // Its owner deletes it, should the owner go first.
    const QPointer<QDialog> box(parts.box);

    const auto add = [&parts](const MessageDialogButton &button, QDialogButtonBox::ButtonRole role) {
        return button.Visible ? parts.buttons->addButton(button.Caption, role) : nullptr;
    };
    QPushButton *action = add(ActionButton, QDialogButtonBox::AcceptRole);
    QPushButton *alternate = add(AlternateActionButton, QDialogButtonBox::ActionRole);
    add(CancelButton, QDialogButtonBox::RejectRole);
    QAbstractButton *pressed = nullptr;
    // Every button ends the box through done(0), so the result code is never read. The button
    // itself is kept in pressed, which stays null when the window is closed instead, and that
    // gives Cancel.
    QObject::connect(parts.buttons, &QDialogButtonBox::clicked, box, [&pressed, &parts](QAbstractButton *button) {
        pressed = button;
        parts.box->done(0);
    });
    if (action) {
        action->setDefault(true);
        action->setFocus();
    }

    fitToScreen(parts, owner);
    box->exec();
    delete box.data();
    if (action && pressed == action)
        return &ActionButton;
    if (alternate && pressed == alternate)
        return &AlternateActionButton;
    return &CancelButton;
}
