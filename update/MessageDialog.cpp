/*
 * Builds an application-modal message box from the dialog's fields, waits for it to close, and
 * returns which of the dialog's own button descriptions was chosen; outside text in it shows as
 * plain text.
 */
#include "update/MessageDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Any code outside the four known icons shows no icon.
QMessageBox::Icon boxIcon(int code)
{
    switch (code) {
    case MessageDialog::kNoteIcon:
        return QMessageBox::Information;
    case MessageDialog::kCautionIcon:
        return QMessageBox::Warning;
    case MessageDialog::kStopIcon:
        return QMessageBox::Critical;
    case MessageDialog::kQuestionIcon:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// QMessageBox shows its informative text as rich text when it looks like
// markup, with links that open: an explanation from outside must not.
void setPlainInformativeText(QMessageBox &box, const QString &text)
{
    box.setInformativeText(text);
    if (text.isEmpty())
        return;
    // The label is found by Qt's internal object name; when none has that name, the text is
    // escaped into HTML instead, so its markup shows as characters.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    } else {
        box.setInformativeText(Qt::convertFromPlainText(text));
    }
}

} // namespace

const MessageDialogButton *MessageDialog::ShowModal()
{
    QMessageBox box(boxIcon(Icon), Title, Message, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    setPlainInformativeText(box, Explanation);

    QPushButton *action = ActionButton.Visible ? box.addButton(ActionButton.Caption, QMessageBox::AcceptRole) : nullptr;
    QPushButton *alternate = AlternateActionButton.Visible ? box.addButton(AlternateActionButton.Caption, QMessageBox::ActionRole) : nullptr;
    QPushButton *cancel = CancelButton.Visible ? box.addButton(CancelButton.Caption, QMessageBox::RejectRole) : nullptr;
    if (action)
        box.setDefaultButton(action);
    if (cancel)
        box.setEscapeButton(cancel);

    box.exec();
    QAbstractButton *pressed = box.clickedButton();
    // The null check keeps a hidden button from matching a null clickedButton.
    if (action && pressed == action)
        return &ActionButton;
    if (alternate && pressed == alternate)
        return &AlternateActionButton;
    // Anything but the two action buttons lands here, even when the cancel button is hidden.
    return &CancelButton;
}
