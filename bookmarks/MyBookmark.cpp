#include "bookmarks/MyBookmark.h"
#include "bookmarks/OneLineValidator.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "platform/Strings.h"

namespace {

using B = MyBookmark;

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
    BookmarkField()->setValidator(new OneLineValidator(BookmarkField()));
}

void MyBookmark::Event_Open()
{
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
    // The row whose unsaved edit the comment field holds, if any.
    const int editedRow = main->state.commentDirty ? main->state.bookmarkIndex : 0;
    main->state.commentDirty = false;
    main->state.suppressBookmarkChange = true;
    main->state.newBookmarkName = BookmarkField()->Text();
    main->state.newBookmarkPos = intToText(main->EditField1()->ScrollPosition());
    main->Bookmarks()->AddRow(main->state.newBookmarkName);
    main->ScrollList()->AddRow(main->state.newBookmarkPos);
    main->Bookmarks()->setListIndex(main->Bookmarks()->ListCount() - 1);
    main->state.bookmarkIndex = main->Bookmarks()->ListCount() - 1;
    main->state.commentKey = main->ScrollList()->Cell(main->ScrollList()->LastIndex(), 0);
    QString notSaved;
    try {
        if (!main->keepStoredComment(editedRow))
            main->savePlist2();
    } catch (const ProgramError &error) {
        notSaved = error.message(); // the field keeps its text for a later Update Comment
    }
    // Closed either way: the bookmark is made, and Enter pressed again must not make a second one.
    MyBookmarkInstance()->Close();
    if (!notSaved.isEmpty())
        showMessage(QStringLiteral("The bookmark was added, but its comment could not be saved; "
                                   "it stays in the comment field for a later Update Comment.\n\n%1")
                        .arg(notSaved));
    main->saveBookmarksNow();
}

void MyBookmark::Cancel_Action() { MyBookmarkInstance()->Close(); }
