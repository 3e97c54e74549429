#include "bookmarks/BookmarkFile.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "shell/DataFolder.h"

#include <QFileInfo>

namespace {

ProgramError noCommentFile(const QString &positionText)
{
    // The text comes from the list file and may be of any length.
    const QString shown = positionText.size() > 40 ? positionText.left(40) + QStringLiteral("...") : positionText;
    return ProgramError(QStringLiteral("IOException"),
                        QStringLiteral("The comment was not saved: the bookmark's position \"%1\" cannot name a comment file.")
                            .arg(shown));
}

} // namespace

void Window1::getPlist2()
{
    state.commentFile = commentFilePath(dataFolder(), state.commentKey);
    std::optional<QString> stored;
    // A position that names no file has no comment to show, like a missing file.
    if (!state.commentFile.isEmpty() && QFileInfo::exists(state.commentFile)) {
        try {
            stored = readCommentFile(state.commentFile);
            Comments()->SetText(*stored);
        } catch (const ProgramError &error) {
            // The field must not keep another bookmark's text: it would be saved under this one.
            state.ignoreCommentChange = true;
            Comments()->SetText(QString());
            showMessage(QStringLiteral("%1\n\nThe comment field was emptied; the file was left as it is.").arg(error.message()));
        }
    }
    m_commentOwner.noteStored(stored);
    state.commentDirty = false;
}

void Window1::savePlist2()
{
    state.commentFile = commentFilePath(dataFolder(), state.commentKey);
    if (state.commentFile.isEmpty())
        throw noCommentFile(state.commentKey);
    const QString text = Comments()->Text();
    // Raises with the field and its mark as they were: nothing received the text.
    writeCommentFile(state.commentFile, text);
    m_commentOwner.noteStored(text);
    state.commentDirty = false;
    if (text.isEmpty()) {
        state.ignoreSavedChange = true;
        Comments()->SetText(QStringLiteral(" "));
    }
}

void Window1::Comments_TextChange()
{
    if (state.ignoreCommentChange)
        state.ignoreCommentChange = false;
    else if (state.ignoreSavedChange)
        state.ignoreSavedChange = false;
    else
        state.commentDirty = true;
}

void Window1::ClearComment_Action()
{
    state.ignoreCommentChange = true;
    Comments()->SetText(QString());
    Comments()->setFocus(Qt::OtherFocusReason);
}

void Window1::UpdateComment_Action()
{
    if (Bookmarks()->ListIndex() <= 0) {
        // A comment is kept only with a bookmark: the title row has none to keep it.
        showMessage(QStringLiteral("No bookmark is chosen, so the comment was not saved; it stays in the field. "
                                   "Add a bookmark to keep it: a new bookmark takes the text in the comment field."));
        return;
    }
    state.bookmarkIndex = Bookmarks()->ListIndex();
    m_commentOwner.storeEdit();
    state.commentDirty = false;
}
