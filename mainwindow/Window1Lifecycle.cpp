#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "shell/Addresses.h"

#include <QCoreApplication>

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
    state.commentDirty = false;
    RubberViews1()->CenterWindow();
    EditField1()->SetFocus();
}

void Window1::Event_Close()
{
    bool stay = false;
    state.bookmarkIndex = Bookmarks()->ListIndex();
    if (state.bookmarkIndex > 0 && state.commentDirty) {
        state.posText = ScrollList()->Cell(state.bookmarkIndex, 0);
        state.commentKey = state.posText;
        // A comment that cannot be written must not keep the bookmark list from being saved.
        try {
            savePlist2();
        } catch (const ProgramError &error) {
            stay = askQuestion(QStringLiteral("Your comment could not be saved.\n\n%1\n\n"
                                              "Quit anyway? Your edit of the comment will be lost. "
                                              "Choose Cancel to keep the window open with your edit.")
                                   .arg(error.message()),
                               kAskOkCancel)
                != kAnswerOk;
        }
    }
    try {
        SaveBookmarks();
    } catch (const ProgramError &error) {
        showMessage(QStringLiteral("Your bookmarks could not be saved; the bookmark file keeps its last saved list.\n\n%1")
                        .arg(error.message()));
    }
    if (stay) {
        keepOpen();
        return;
    }
    QCoreApplication::quit();
}

QString Window1::saveWithoutQuestions() { return QString(); }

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
