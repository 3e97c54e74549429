#pragma once
#include <QString>

struct MessageDialogButton
{
    QString Caption;
    bool Visible = false;
};

// A modal question with a title, a message, an explanation below it, an icon
// and up to three buttons. Every text is shown as plain text, and the box fits
// its screen: an explanation too long for it scrolls.
class MessageDialog
{
public:
    enum IconCode { kNoIcon = -1, kNoteIcon = 0, kCautionIcon = 1, kStopIcon = 2, kQuestionIcon = 3 };

    QString Title;
    QString Message;
    QString Explanation;
    int Icon = kNoteIcon;
    MessageDialogButton ActionButton{QStringLiteral("OK"), true};
    MessageDialogButton CancelButton{QStringLiteral("Cancel"), false};
    MessageDialogButton AlternateActionButton{QStringLiteral("Don't Save"), false};

    // Shows the dialog and returns the pressed button; closing it counts as Cancel.
    const MessageDialogButton *ShowModal();
};
