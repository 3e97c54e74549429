/*
 * Shows the program's modal message boxes (plain messages, questions, the unhandled-error report
 * and the notice when an address cannot be opened), and also gives a beep and a colour helper.
 * Every box is built by makeBox, parented to dialogOwner's window, and held in a QScopedPointer,
 * so it is deleted when the calling function returns after exec(). ProgramError's constructor also
 * lives here and joins kind and message into the what() text.
 */
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

// what() reads "kind: message", for example "NilObjectException: no menu named File"; kind and
// message stay apart for runGuarded's report.
ProgramError::ProgramError(const QString &kind, const QString &message)
    : std::runtime_error((kind + QStringLiteral(": ") + message).toStdString()), m_kind(kind), m_message(message)
{
}

QWidget *dialogOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // This may be null when no window is active or modal, and the box then has no parent.
    return QApplication::activeModalWidget();
}

static QMessageBox *makeBox(const QString &text, QMessageBox::Icon icon)
{
    auto *box = new QMessageBox(icon, QString(), text, QMessageBox::NoButton, dialogOwner());
    // Plain text shows markup such as "<b>" exactly as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // The caller's QScopedPointer deletes the box, so closing it must not delete it too.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    return box;
}

void showMessage(const QString &text)
{
    QScopedPointer<QMessageBox> box(makeBox(text, QMessageBox::NoIcon));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

int askQuestion(const QString &text, int buttonCode)
{
    QScopedPointer<QMessageBox> box(makeBox(text, QMessageBox::Warning));
    if (buttonCode == kAskOkCancel) {
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
        // Enter picks the default Cancel, and Escape or the close button also give Cancel.
        return box->exec() == QMessageBox::Ok ? kAnswerOk : kAnswerCancel;
    }
    if (buttonCode == kAskYesNoCancel) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        const int pressed = box->exec();
        // Any other result, from Cancel or Escape, maps to kAnswerCancel.
        return pressed == QMessageBox::Yes ? kAnswerYes : pressed == QMessageBox::No ? kAnswerNo : kAnswerCancel;
    }
    // Any code other than 305 or 51, including 52, gets Yes/No, and Escape answers No.
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

void reportUnhandledError(const QString &kind, const QString &message)
{
    QScopedPointer<QMessageBox> box(makeBox(
        QStringLiteral("An error occurred and the last action was not completed.\n\n%1: %2").arg(kind, message),
        QMessageBox::Critical));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

void alertSound() { QApplication::beep(); }

void openURL(const QString &address)
{
    if (QDesktopServices::openUrl(QUrl(address)))
        return;
    QScopedPointer<QMessageBox> box(makeBox(QStringLiteral("No program could be started to open this address:\n\n%1\n\n"
                                                           "You can select it, copy it and open it yourself.")
                                                .arg(address),
                                            QMessageBox::Warning));
    // Lets the user select the shown address with mouse or keyboard and copy it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

QColor makeColour(int red, int green, int blue) { return QColor(red, green, blue); }
