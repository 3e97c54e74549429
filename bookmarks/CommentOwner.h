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
class CommentOwner
{
public:
    explicit CommentOwner(Window1 &window) : m_window(window) {}

    // The bookmark row whose comment the field shows; 0: no bookmark.
    int row() const;
    // The field holds an edit that its place has not received.
    bool edited() const;
    // The comment file of the field's place was read or written with this text
    // (none: there is no such file, or it could not be read). An edit that
    // comes back to that text has nothing left to store.
    void noteStored(std::optional<QString> text) { m_stored = std::move(text); }

    // Asks "Do you want to update your comment first?" about an edit of the
    // field's place (the title row's too, whose file the bookmark menu keeps):
    // Yes stores it there, No drops it. Nothing is asked without an edit, nor
    // for the title row unless `evenWithoutBookmark`. Raises, with the edit
    // still in the field and marked, when Yes could not be stored.
    void offerEdit(bool evenWithoutBookmark = false);
    // Lets the edit go without a question (the user chose to, as in a delete).
    void dropEdit();

    // The field now shows the comment stored for `row`: the file's text when
    // there is one (a missing file leaves the field's text, unmarked, and the
    // title row shows nothing). Any edit must have been settled first.
    void showRow(int row);
    // The program empties the field; the field stays with its row, unmarked.
    void emptyField();

    // Stores the text typed into a bookmark's comment, after the user pressed
    // Update Comment. Raises when it could not be stored: the edit stays marked.
    void storeEdit();

    // What a new bookmark at `position` starts with: the asking and storing of
    // Add Bookmark happen here, before the bookmark exists, so that a store
    // that fails (this raises then) leaves everything as it was: the field with
    // its edit, its row still chosen. Call takeNewBookmark once it is added.
    struct NewBookmarkComment
    {
        enum Kind { FieldStored, StoredKept, StoredUnreadable } kind = FieldStored;
        QString text;   // the kept comment (StoredKept)
        QString reason; // why the stored comment could not be read (StoredUnreadable)
    };
    NewBookmarkComment prepareNewBookmark(const QString &position);
    // The field now belongs to the new bookmark's row and shows its comment.
    void takeNewBookmark(int row, const NewBookmarkComment &comment);

    // For an end of the program: stores an edit of a bookmark's comment without
    // a question. Returns what would be lost, empty when nothing.
    QStringList storeBeforeEnd();

private:
    QString positionOf(int row) const;
    // Writes the field under the position text; records it as stored.
    void store(const QString &position);
    bool isEditOf(const QString &position) const;

    Window1 &m_window;
    // The text stored at the field's place as last read or written there.
    std::optional<QString> m_stored;
};
