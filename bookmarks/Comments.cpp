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
    // A position that names no file has no comment to show, like a missing file.
    if (!state.commentFile.isEmpty() && QFileInfo::exists(state.commentFile)) {
        try {
            Comments()->SetText(readCommentFile(state.commentFile));
        } catch (const ProgramError &error) {
            // The field must not keep another bookmark's text: it would be saved under this one.
            state.ignoreCommentChange = true;
            Comments()->SetText(QString());
            showMessage(QStringLiteral("%1\n\nThe comment field was emptied; the file was left as it is.").arg(error.message()));
        }
    }
    state.commentDirty = false;
}

void Window1::savePlist2()
{
    state.commentFile = commentFilePath(dataFolder(), state.commentKey);
    try {
        if (state.commentFile.isEmpty())
            throw noCommentFile(state.commentKey);
        writeCommentFile(state.commentFile, Comments()->Text());
    } catch (const ProgramError &) {
        // Nothing received the field's text, so it still counts as an unsaved edit.
        state.commentDirty = true;
        throw;
    }
    state.commentDirty = false;
    if (Comments()->Text().isEmpty()) {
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
    state.posText = ScrollList()->Cell(state.bookmarkIndex, 0);
    state.commentKey = state.posText;
    savePlist2();
    state.commentDirty = false;
}

void Window1::offerToSaveComment()
{
    if (state.bookmarkIndex > 0 && state.commentDirty)
        offerToSaveCommentOf(state.bookmarkIndex);
}

int Window1::offerToSaveCommentOf(int row)
{
    const int answer = askQuestion(QStringLiteral("Do you want to update your comment first?"), kAskYesNo);
    if (answer == kAnswerYes) {
        state.currentKey = ScrollList()->Cell(row, 0);
        state.commentKey = state.currentKey;
        savePlist2();
    }
    return answer;
}

bool Window1::keepStoredComment(int editedRow)
{
    const QString path = commentFilePath(dataFolder(), state.commentKey);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QString stored;
    try {
        stored = readCommentFile(path);
    } catch (const ProgramError &error) {
        // Not marked as edited: a close must not put the field over a comment nobody could read.
        throw ProgramError(error.kind(), QStringLiteral("%1 The comment stored there was left as it is.").arg(error.message()));
    }
    const QString typed = Comments()->Text();
    if (stored.isEmpty() || stored == typed)
        return false;
    // An empty field replaces nothing; any other text replaces only on the user's word.
    if (!typed.trimmed().isEmpty()
        && askQuestion(QStringLiteral("A comment is already stored for this place. "
                                      "Do you want to replace it with the text in the comment field?"),
                       kAskYesNo)
            == kAnswerYes)
        return false;
    if (editedRow > 0) {
        // The field is about to show the stored comment: the edit it holds is offered to its own bookmark first.
        const QString newKey = state.commentKey;
        try {
            offerToSaveCommentOf(editedRow);
        } catch (const ProgramError &) {
            // The edit stays in the field, unmarked: it belongs to another
            // bookmark, and a close must not put it over the comment kept here.
            state.commentKey = newKey;
            state.commentDirty = false;
            throw;
        }
        state.commentKey = newKey;
    }
    Comments()->SetText(stored);
    state.commentDirty = false;
    return true;
}
