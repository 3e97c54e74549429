/*
 * Builds the bookmark-name window from a table of three controls and turns its Enter into a new
 * bookmark in the main window. Enter takes the main text's scroll position and lets the comment
 * owner ask about and store the comment first. It then adds the name and position rows, hands the
 * new row to the owner, closes the window and saves the list.
 */
#include "bookmarks/MyBookmark.h"
#include "bookmarks/OneLineValidator.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "platform/Strings.h"

namespace {

using B = MyBookmark;

// The tab indexes put the field first, then Enter, then Cancel, though Cancel sits to the left of
// Enter.
const ControlRow<B> kControls0[] = {
    // name, kind, left, top, width, height, caption or content, font, size, settings, tab index; event, handler
    {{"BookmarkField", Kind::TextField, 20, 16, 168, 22, "", kArial, 12, kPlain, 0}, Event::TextChange, &B::BookmarkField_TextChange},
    {{"Enter", Kind::PushButton, 108, 50, 80, 21, "Enter", kSystemFont, 0, kBold, 1}, Event::Action, &B::Enter_Action},
    {{"Cancel", Kind::PushButton, 20, 50, 80, 21, "Cancel", kSystemFont, 0, kBold, 2}, Event::Action, &B::Cancel_Action},
};

} // namespace

MyBookmark *MyBookmarkInstance() { return implicitInstance<MyBookmark>(); }

MyBookmark::MyBookmark() : ToolkitWindow(fullName())
{
    Layout();
    CreateControls();
}

void MyBookmark::Layout()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Bookmark Name"));
    setFixedContentSize(208, 89);
}

void MyBookmark::CreateControls()
{
    CreateControls0();
    applyTabOrder(this);
}

void MyBookmark::CreateControls0()
{
    buildControls(this, kControls0);
    // A name holding a line end would become two lines in the list file and shift every bookmark
    // read after it, so the field is given this validator.
    BookmarkField()->setValidator(new OneLineValidator(BookmarkField()));
}

void MyBookmark::Event_Open()
{
    // The field opens empty, so Enter starts disabled and is not the default button until a name
    // is typed.
    Enter()->setEnabled(false);
    setDefaultButton(Enter(), false);
}

void MyBookmark::BookmarkField_TextChange()
{
    // An empty name would end the bookmark list for the reader of the list file.
    const bool named = !BookmarkField()->Text().isEmpty();
    Enter()->setEnabled(named);
    setDefaultButton(Enter(), named);
}

void MyBookmark::Enter_Action()
{
    Window1 *main = Window1Instance();
    // This text becomes both the position cell of the new row and the stem of its comment file's
    // name.
    const QString position = intToText(main->EditField1()->ScrollPosition());
    // Asked and stored before the bookmark exists, so that a store that fails
    // changes nothing: the dialog stays open for another try.
    CommentOwner::NewBookmarkComment comment;
    try {
        comment = main->commentOwner().prepareNewBookmark(position);
    } catch (const ProgramError &error) {
        showMessage(QStringLiteral("The bookmark was not added. %1\n\nNothing was changed: the comment field keeps "
                                   "its text, and Enter adds the bookmark once the comment can be saved.")
                        .arg(error.message()));
        return;
    }
    // Nothing was added, so the window only closes; the comment field keeps its text.
    if (comment.kind == CommentOwner::NewBookmarkComment::Cancelled) {
        MyBookmarkInstance()->Close();
        return;
    }

    // The flag makes Bookmarks_Change skip the row choice below, which would otherwise settle the
    // edit again and load a comment over the one just decided.
    main->state.suppressBookmarkChange = true;
    main->state.newBookmarkName = BookmarkField()->Text();
    main->state.newBookmarkPos = position;
    // Name and position rows are added together so that the same row number pairs them in both
    // lists; the new row is the last in each.
    main->Bookmarks()->AddRow(main->state.newBookmarkName);
    main->ScrollList()->AddRow(main->state.newBookmarkPos);
    main->Bookmarks()->setListIndex(main->Bookmarks()->ListCount() - 1);
    main->commentOwner().takeNewBookmark(main->ScrollList()->LastIndex(), comment);
    // Closed before any message: Enter pressed again must not make a second bookmark.
    MyBookmarkInstance()->Close();
    if (comment.kind == CommentOwner::NewBookmarkComment::StoredUnreadable)
        showMessage(QStringLiteral("The bookmark was added.\n\n%1\n\nThe comment stored there was left as it is.%2")
                        .arg(comment.reason,
                             comment.editKept ? QStringLiteral("\n\nThe text in the comment field was not stored; it "
                                                               "stays in the field. Update Comment and the close try "
                                                               "to store it there, and say so if they cannot.")
                                              : QString()));
    // This marks the list as changed and writes it; a failed write is shown, and the new bookmark
    // stays in the list.
    main->saveBookmarksNow();
}

void MyBookmark::Cancel_Action() { MyBookmarkInstance()->Close(); }
