#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"

void Window1::Comments_TextChange() { m_commentOwner.fieldChanged(); }

void Window1::ClearComment_Action()
{
    m_commentOwner.clearField();
    Comments()->setFocus(Qt::OtherFocusReason);
}

void Window1::UpdateComment_Action()
{
    if (m_commentOwner.bookmarkIndex() <= 0) {
        // A comment is kept only with a bookmark: the title row has none to keep it.
        showMessage(QStringLiteral("No bookmark is chosen, so the comment was not saved; it stays in the field. ")
                    + CommentOwner::addABookmarkToKeepIt());
        return;
    }
    m_commentOwner.storeEdit();
}
