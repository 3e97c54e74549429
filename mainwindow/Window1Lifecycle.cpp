#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "shell/Addresses.h"
#include "shell/App.h"

void Window1::Event_Open()
{
    RubberViews1()->Init(this, 0, 0);
    // A bookmark file that cannot be read must not keep the window from opening.
    try {
        LoadBookmarks();
    } catch (const ProgramError &error) {
        showMessage(QStringLiteral("Your bookmarks could not be read.\n\n%1").arg(error.message()));
    }
    // Row k of the Jump menu names row k of the book table: the jump relies on it.
    for (int i = 1; i <= BibleBooks()->ListCount() - 1; ++i) {
        state.scratchText = BibleBooks()->Cell(i, 0).toUtf8();
        JumpMenu()->AddRow(QString::fromUtf8(state.scratchText));
    }
    m_commentOwner.emptyField();
    RubberViews1()->CenterWindow();
    EditField1()->SetFocus();
}

void Window1::Event_Close()
{
    // Every save is tried before anything is asked, so the question can say
    // exactly what would be lost.
    const QStringList lost = saveBeforeEnd();
    if (!lost.isEmpty()
        && askQuestion(lost.join(QStringLiteral("\n\n"))
                           + QStringLiteral("\n\nQuit anyway? What could not be saved will be lost. "
                                            "Choose Cancel to keep the window open with everything in place."),
                       kAskOkCancel)
            != kAnswerOk) {
        keepOpen();
        return;
    }
    AppInstance()->endProgram(lost.isEmpty() ? 0 : 1);
}

QString Window1::saveWithoutQuestions() { return saveBeforeEnd().join(QLatin1Char('\n')); }

QStringList Window1::saveBeforeEnd()
{
    // The field belongs to the bookmark taken last, which is not the menu's
    // row while the menu's own question is still open.
    QStringList lost = m_commentOwner.storeBeforeEnd();
    try {
        SaveBookmarks();
    } catch (const ProgramError &error) {
        // A list the file already holds loses nothing when it cannot be written again.
        if (m_bookmarkListChanged)
            lost << QStringLiteral("Your bookmarks could not be saved. %1").arg(error.message());
    }
    return lost;
}

// Every change of size shows the text from its first line again, with every
// control rescaled; Qt reports a change once, so both steps run for it.
void Window1::Event_Resizing()
{
    RubberViews1()->SizAll(this, false, false);
    EditField1()->setScrollPosition(0);
    Book()->SetText(QStringLiteral("OT: Genesis"));
}

void Window1::Event_Resized()
{
    Event_Resizing();
    Book()->repaint();
}

void Window1::Timer1_Action() { Maximize(); }

void Window1::WaitTimer_Action()
{
    Wait()->setVisible(false);
    Wait()->Refresh();
}

void Window1::Kagi_Action() { openURL(QString::fromLatin1(Addresses::kOrderPage)); }
