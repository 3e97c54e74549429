#include "bookmarks/CommentOwner.h"
#include "bookmarks/BookmarkFile.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "shell/DataFolder.h"

#include <QFileInfo>

int CommentOwner::row() const { return m_window.state.bookmarkIndex; }

bool CommentOwner::edited() const { return m_window.state.commentDirty; }

QString CommentOwner::positionOf(int row) const { return m_window.ScrollList()->Cell(row, 0); }

void CommentOwner::store(const QString &position)
{
    m_window.state.commentKey = position;
    m_window.savePlist2(); // raises with the edit still marked
}

bool CommentOwner::isEditOf(const QString &position) const
{
    return edited() && row() > 0 && positionOf(row()) == position;
}

void CommentOwner::offerEdit(bool evenWithoutBookmark)
{
    if (!edited() || (row() <= 0 && !evenWithoutBookmark))
        return;
    const QString position = positionOf(row());
    if (askQuestion(QStringLiteral("Do you want to update your comment first?"), kAskYesNo) == kAnswerYes) {
        m_window.state.currentKey = position;
        store(position);
    } else {
        dropEdit();
    }
}

void CommentOwner::dropEdit() { m_window.state.commentDirty = false; }

void CommentOwner::showRow(int row)
{
    Window1 &w = m_window;
    w.state.bookmarkIndex = row;
    w.state.commentKey = positionOf(row);
    w.getPlist2();
    if (row == 0)
        w.Comments()->SetText(QString());
    w.state.commentDirty = false;
}

void CommentOwner::emptyField()
{
    m_window.state.ignoreCommentChange = true;
    m_window.Comments()->SetText(QString());
    m_window.state.commentDirty = false;
}

void CommentOwner::storeEdit()
{
    Window1 &w = m_window;
    w.state.posText = positionOf(row());
    store(w.state.posText);
}

namespace {

// The comment a file holds for a position: none for a missing or empty file.
// Raises when the file is there but cannot be read.
std::optional<QString> storedCommentAt(const QString &position)
{
    const QString path = commentFilePath(dataFolder(), position);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const QString stored = readCommentFile(path);
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

} // namespace

CommentOwner::NewBookmarkComment CommentOwner::prepareNewBookmark(const QString &position)
{
    // An edit of the very place the bookmark is made at is that place's own:
    // one question at most, since a second would be about the same file.
    const bool ownEdit = isEditOf(position);
    const bool otherEdit = edited() && row() > 0 && !ownEdit;
    const QString typed = m_window.Comments()->Text();

    std::optional<QString> stored;
    try {
        stored = storedCommentAt(position);
    } catch (const ProgramError &error) {
        // Nothing is written over a comment nobody could read; the field is
        // given to it only once the edit it holds is settled.
        if (!ownEdit)
            offerEdit();
        return {NewBookmarkComment::StoredUnreadable, {}, error.message()};
    }

    bool keepStored = false;
    if (stored && *stored != typed) {
        // A field emptied by the program replaces nothing; any other text
        // replaces a stored comment only on the user's word.
        keepStored = typed.trimmed().isEmpty() && !ownEdit;
        if (!keepStored)
            keepStored = askQuestion(QStringLiteral("A comment is already stored for this place. "
                                                    "Do you want to replace it with the text in the comment field?"),
                                     kAskYesNo)
                != kAnswerYes;
    }
    if (keepStored) {
        // The field is about to show the stored comment: an edit of another
        // bookmark is offered to it first, and the user's No to the
        // replacement lets an edit of this place go.
        if (otherEdit)
            offerEdit();
        return {NewBookmarkComment::StoredKept, *stored, {}};
    }
    // The text in the field becomes the new bookmark's comment.
    store(position);
    return {NewBookmarkComment::FieldStored, {}, {}};
}

void CommentOwner::takeNewBookmark(int row, const NewBookmarkComment &comment)
{
    Window1 &w = m_window;
    const bool editKept = comment.kind == NewBookmarkComment::StoredUnreadable && isEditOf(positionOf(row));
    w.state.bookmarkIndex = row;
    w.state.commentKey = positionOf(row);
    switch (comment.kind) {
    case NewBookmarkComment::FieldStored:
        break; // stored already, with the field as it is
    case NewBookmarkComment::StoredKept:
        w.state.ignoreCommentChange = true;
        w.Comments()->SetText(comment.text);
        noteStored(comment.text);
        break;
    case NewBookmarkComment::StoredUnreadable:
        // Nothing in the field belongs to the unreadable comment, unless the
        // user was editing this very place.
        noteStored(std::nullopt);
        if (!editKept) {
            w.state.ignoreCommentChange = true;
            w.Comments()->SetText(QString());
        }
        break;
    }
    w.state.commentDirty = editKept;
}

QStringList CommentOwner::storeBeforeEnd()
{
    // An edit that came back to the stored text has nothing left to store.
    if (edited() && m_stored == m_window.Comments()->Text())
        dropEdit();
    if (!edited())
        return {};
    if (row() <= 0) {
        if (m_window.Comments()->Text().trimmed().isEmpty())
            return {};
        return {QStringLiteral("The text in the comment field belongs to no bookmark, so it was not saved. "
                               "Add a bookmark to keep it: a new bookmark takes the text in the comment field.")};
    }
    try {
        storeEdit();
    } catch (const ProgramError &error) {
        return {QStringLiteral("Your comment could not be saved. %1").arg(error.message())};
    }
    return {};
}
