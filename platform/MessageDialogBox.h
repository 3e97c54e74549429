#pragma once

class MessageDialog;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QTextEdit;
class QWidget;

// The window of a MessageDialog: its icon, its message, its explanation in a
// read-only text view that scrolls, and a row for the buttons, all texts plain.
struct MessageBoxParts
{
    QDialog *box;
    QGridLayout *grid;
    QLabel *icon;
    QLabel *message;
    QTextEdit *explanation; // null without an explanation
    QDialogButtonBox *buttons;
};

MessageBoxParts buildMessageBox(const MessageDialog &dialog, QWidget *owner);

// Sizes the text column and the explanation's view so that the box,
// with its frame, fits the available part of its screen, whatever the texts.
void fitToScreen(const MessageBoxParts &parts, QWidget *owner);
