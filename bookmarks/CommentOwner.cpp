#include "bookmarks/CommentOwner.h"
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

void CommentOwner::fieldChanged()
{
    if (!m_ignoreCommentChange)
        m_commentDirty = true;
}

void CommentOwner::setFieldText(const QString &text)
{
    m_ignoreCommentChange = true;
    m_window.Comments()->SetText(text);
    m_ignoreCommentChange = false;
}

QString CommentOwner::positionOf(int row) const { return m_window.ScrollList()->Cell(row, 0); }

std::optional<QString> CommentOwner::storedAt(const QString &position)
{
    const QString path = commentFilePath(dataFolder(), position);
    // A position that names no file has no comment, like a missing file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return readCommentFile(path);
}

void CommentOwner::getPlist2(const QString &position)
{
    Window1 &w = m_window;
    w.state.commentKey = position;
    w.state.commentFile = commentFilePath(dataFolder(), position);
    try {
        // A place without a comment file shows nothing: the field must not
        // keep another bookmark's text, which would be saved under this one.
        m_storedText = storedAt(position).value_or(QString());
        setFieldText(m_storedText);
    } catch (const ProgramError &error) {
        m_storedText.clear();
        setFieldText(QString());
        showMessage(QStringLiteral("%1\n\nThe comment field was emptied; the file was left as it is.").arg(error.message()));
    }
    m_commentDirty = false;
}

void CommentOwner::savePlist2(const QString &position)
{
    Window1 &w = m_window;
    w.state.commentKey = position;
    w.state.commentFile = commentFilePath(dataFolder(), position);
    if (w.state.commentFile.isEmpty())
        throw noCommentFile(position);
    const QString text = w.Comments()->Text();
    // Raises with the field and its mark as they were: nothing received the text.
    writeCommentFile(w.state.commentFile, text);
    m_storedText = text;
    m_commentDirty = false;
    if (text.isEmpty())
        setFieldText(QStringLiteral(" "));
}

QString CommentOwner::addABookmarkToKeepIt()
{
    return QStringLiteral("Add a bookmark to keep it: a new bookmark takes the text in the comment field.");
}

bool CommentOwner::holdsTextOfNoBookmark() const
{
    return m_commentDirty && m_bookmarkIndex <= 0 && !m_window.Comments()->Text().trimmed().isEmpty();
}

bool CommentOwner::fieldIsFor(const QString &position) const
{
    if (m_bookmarkIndex <= 0)
        return holdsTextOfNoBookmark();
    return m_commentDirty && positionOf(m_bookmarkIndex) == position;
}

void CommentOwner::dropEditTakenBack()
{
    if (m_commentDirty && m_window.Comments()->Text() == m_storedText)
        dropEdit();
}

bool CommentOwner::offerEdit(bool evenWithoutBookmark)
{
    dropEditTakenBack();
    if (!m_commentDirty)
        return true;
    if (m_bookmarkIndex <= 0) {
        if (!evenWithoutBookmark)
            return true;
        if (holdsTextOfNoBookmark()
            && askQuestion(QStringLiteral("The text in the comment field belongs to no bookmark, so it cannot be saved. ")
                               + addABookmarkToKeepIt()
                               + QStringLiteral("\n\nLet the text go? Choose Cancel to keep it in the comment field."),
                           kAskOkCancel)
                != kAnswerOk)
            return false;
        dropEdit();
        return true;
    }
    const QString position = positionOf(m_bookmarkIndex);
    if (askQuestion(QStringLiteral("Do you want to update your comment first?"), kAskYesNo) == kAnswerYes) {
        m_window.state.currentKey = position;
        savePlist2(position);
    } else {
        dropEdit();
    }
    return true;
}

void CommentOwner::dropEdit() { m_commentDirty = false; }

void CommentOwner::showRow(int row)
{
    m_bookmarkIndex = row;
    getPlist2(positionOf(row));
    if (row == 0) {
        // The title row keeps no comment to show.
        m_storedText.clear();
        setFieldText(QString());
    }
    m_commentDirty = false;
}

void CommentOwner::emptyField()
{
    setFieldText(QString());
    m_commentDirty = false;
}

void CommentOwner::showFieldsRowInMenu()
{
    m_window.state.suppressBookmarkChange = true;
    m_window.Bookmarks()->setListIndex(m_bookmarkIndex);
    m_window.state.suppressBookmarkChange = false;
}

void CommentOwner::beforeTextMoves()
{
    offerEdit();
    if (holdsTextOfNoBookmark())
        return;
    m_bookmarkIndex = 0;
    m_storedText.clear();
    emptyField();
    showFieldsRowInMenu();
}

void CommentOwner::clearField() { setFieldText(QString()); }

void CommentOwner::storeEdit()
{
    m_window.state.posText = positionOf(m_bookmarkIndex);
    savePlist2(m_window.state.posText);
}

CommentOwner::NewBookmarkComment CommentOwner::prepareNewBookmark(const QString &position)
{
    // The user's text for this very place: one question at most, since a
    // second would be about the same file.
    const bool ownText = fieldIsFor(position);
    const bool otherEdit = m_commentDirty && m_bookmarkIndex > 0 && !ownText;
    const QString typed = m_window.Comments()->Text();

    std::optional<QString> stored;
    try {
        stored = storedAt(position);
    } catch (const ProgramError &error) {
        // Nothing is written over a comment nobody could read. The user's text
        // for this place stays in the field, still an edit; an edit of another
        // bookmark is settled before the field is given to the new one.
        if (otherEdit)
            offerEdit();
        return {NewBookmarkComment::StoredUnreadable, {}, error.message(), ownText};
    }

    bool keepStored = false;
    if (stored && !stored->isEmpty() && *stored != typed) {
        // A field emptied by the program replaces nothing; any other text
        // replaces a stored comment only on the user's word.
        keepStored = typed.trimmed().isEmpty() && !ownText;
        if (!keepStored) {
            const int answer = askQuestion(
                QStringLiteral("A comment is already stored for this place. "
                               "Do you want to replace it with the text in the comment field?\n\n%1 "
                               "Cancel adds no bookmark; the text stays in the comment field.")
                    .arg(otherEdit ? QStringLiteral("No keeps the stored comment; your edit is then offered to its "
                                                    "own bookmark.")
                                   : QStringLiteral("No keeps the stored comment and lets the text in the comment "
                                                    "field go.")),
                kAskYesNoCancel);
            if (answer == kAnswerCancel)
                return {NewBookmarkComment::Cancelled, {}, {}, false};
            keepStored = answer == kAnswerNo;
        }
    }
    if (keepStored) {
        // The field is about to show the stored comment: an edit of another
        // bookmark is offered to it first, and the user's No to the
        // replacement lets the text for this place go.
        if (otherEdit)
            offerEdit();
        return {NewBookmarkComment::StoredKept, *stored, {}, false};
    }
    // The text in the field becomes the new bookmark's comment.
    savePlist2(position);
    return {NewBookmarkComment::FieldStored, {}, {}, false};
}

void CommentOwner::takeNewBookmark(int row, const NewBookmarkComment &comment)
{
    m_bookmarkIndex = row;
    m_window.state.commentKey = positionOf(row);
    switch (comment.kind) {
    case NewBookmarkComment::FieldStored:
        break; // stored already, with the field as it is
    case NewBookmarkComment::Cancelled:
        break; // no bookmark is added then
    case NewBookmarkComment::StoredKept:
        m_storedText = comment.text;
        setFieldText(comment.text);
        m_commentDirty = false;
        break;
    case NewBookmarkComment::StoredUnreadable:
        m_storedText.clear();
        if (!comment.editKept) {
            setFieldText(QString());
            m_commentDirty = false;
        }
        break;
    }
}

QStringList CommentOwner::storeBeforeEnd()
{
    dropEditTakenBack();
    if (!m_commentDirty)
        return {};
    if (m_bookmarkIndex <= 0) {
        if (!holdsTextOfNoBookmark())
            return {};
        return {QStringLiteral("The text in the comment field belongs to no bookmark, so it was not saved. ")
                + addABookmarkToKeepIt()};
    }
    try {
        storeEdit();
    } catch (const ProgramError &error) {
        return {QStringLiteral("Your comment could not be saved. %1").arg(error.message())};
    }
    return {};
}
