#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class Window1;

// The one place that decides what becomes of the comment field's text.
//
// The field shows the comment of one bookmark row (the row taken last, 0 for
// the title row, where it belongs to no bookmark) and holds the user's edit of
// it until the edit is stored or the user lets it go. Whatever gives the field
// to something else (another bookmark, a new one, a delete, a move of the
// text, the end of the program) first settles the edit here: it is offered to
// its own place, stored there, or dropped on the user's word, and its mark is
// cleared only then. An edit is never written anywhere but to its own place,
// unless the user puts it into a new bookmark.
//
// The row, the edit mark and the field's text as the program sets it are kept
// here and changed only here, so no handler can clear an edit behind the
// owner's back.
class CommentOwner
{
public:
    explicit CommentOwner(Window1 &window) : m_window(window) {}

    // The bookmark row whose comment the field shows; 0: no bookmark.
    int bookmarkIndex() const { return m_bookmarkIndex; }
    // The field holds an edit that its place has not received.
    bool commentDirty() const { return m_commentDirty; }
    // The field's change handler: a change the program did not make itself is
    // the user's edit.
    void fieldChanged();
    // The field holds text the user typed with no bookmark chosen.
    bool holdsTextOfNoBookmark() const;
    // What the user can do with text of no bookmark.
    static QString addABookmarkToKeepIt();

    // Settles an edit before the field is given to something else. An edit
    // of a bookmark's comment is offered to it ("Do you want to update your
    // comment first?": Yes stores it there, No drops it). Text typed on the
    // title row belongs to no bookmark: unless `evenWithoutBookmark` it is
    // left for the caller, otherwise the user may go back to it (the result
    // is then false, with the text still in the field and marked) or let it
    // go. Raises, with the edit still in the field and marked, when Yes could
    // not be stored.
    bool offerEdit(bool evenWithoutBookmark = false);
    // Lets the edit go without a question (the user chose to, as in a delete).
    void dropEdit();

    // The field now shows the comment stored for `row` (nothing for a place
    // without a comment file, and nothing for the title row). Any edit must
    // have been settled first.
    void showRow(int row);
    // The program empties the field; the field stays with its row, unmarked.
    void emptyField();
    // Before a move of the text: an edit of the chosen bookmark's comment is
    // offered to it, then the field is emptied and lets go of the bookmark,
    // and the menu shows its title row as the program's own change. Text of no
    // bookmark stays in the field, still marked. Raises, with the edit kept,
    // when the user's Yes could not be stored, so that the move stops there.
    void beforeTextMoves();
    // The menu shows the field's row, as the program's own change: after a
    // move, or when the field keeps its text on the user's word.
    void showFieldsRowInMenu();
    // Empties the field at the user's request, as the program's own change:
    // an edit stays an edit (now of an empty comment).
    void clearField();

    // Stores the text typed into the chosen bookmark's comment, after the user
    // pressed Update Comment. Raises when it could not be stored: the edit
    // stays marked.
    void storeEdit();

    // What a new bookmark at `position` starts with: the asking and storing of
    // Add Bookmark happen here, before the bookmark exists, so that a store
    // that fails (this raises then) leaves everything as it was: the field with
    // its edit, its row still chosen. Call takeNewBookmark once it is added.
    struct NewBookmarkComment
    {
        enum Kind {
            FieldStored,     // the field's text was stored as the new bookmark's comment
            StoredKept,      // the comment stored at the place stays; the field shows it
            StoredUnreadable, // the stored comment could not be read and was left as it is
            Cancelled         // the user chose to add no bookmark; nothing changed
        } kind = FieldStored;
        QString text;         // the kept comment (StoredKept)
        QString reason;       // why the stored comment could not be read (StoredUnreadable)
        bool editKept = false; // StoredUnreadable: the field keeps the user's text for this place, marked
    };
    NewBookmarkComment prepareNewBookmark(const QString &position);
    // The field now belongs to the new bookmark's row and shows its comment.
    void takeNewBookmark(int row, const NewBookmarkComment &comment);

    // For an end of the program: stores an edit of a bookmark's comment without
    // a question. Returns what would be lost, empty when nothing.
    QStringList storeBeforeEnd();

private:
    QString positionOf(int row) const;
    // The comment stored for a position: none when there is no comment file
    // (or the position names none); an empty file is an empty comment.
    // Raises when the file is there but cannot be read.
    static std::optional<QString> storedAt(const QString &position);
    // Reads the comment file of the position into the field; one that cannot
    // be read is told and the field emptied.
    void getPlist2(const QString &position);
    // Writes the field under the position; raises with the field and its mark
    // as they were when it cannot.
    void savePlist2(const QString &position);
    // Puts text into the field as the program's own change, not the user's edit.
    void setFieldText(const QString &text);
    // The user's text in the field is meant for this place: an edit of a
    // bookmark there, or text typed with no bookmark chosen (a new bookmark
    // takes it).
    bool fieldIsFor(const QString &position) const;
    // An edit that came back to the stored text has nothing left to store.
    void dropEditTakenBack();

    Window1 &m_window;
    int m_bookmarkIndex = 0;
    bool m_commentDirty = false;
    bool m_ignoreCommentChange = false;
    // The field's text when it last matched its place: as read there (empty
    // for a place without a comment file, or one whose file could not be
    // read) or as written there.
    QString m_storedText;
};
