#pragma once
#include <QColor>
#include <QString>

class QWidget;

// Button codes of askQuestion and the codes of the buttons it returns.
enum QuestionCode { kAskYesNoCancel = 51, kAskYesNo = 52, kAskOkCancel = 305 };
enum AnswerCode { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// The window a dialog opened now belongs to: the active window or, while none
// is active again after a dialog has closed, the modal window in use.
QWidget *dialogOwner();

// A modal message box with the text, shown as plain text, and an OK button.
void showMessage(const QString &text);
// A modal question with an empty title: 52 is Yes/No, 51 Yes/No/Cancel (Escape
// is Cancel), 305 OK/Cancel with Cancel the default; all show the caution
// icon. Returns the pressed button's code.
int askQuestion(const QString &text, int buttonCode);
void alertSound();
// Hands a web or mailto: address to the user's default application; when
// none can be started, says so and shows the address for copying.
void openURL(const QString &address);
QColor makeColour(int red, int green, int blue);
