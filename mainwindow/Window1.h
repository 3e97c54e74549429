#pragma once
#include "bookmarks/CommentOwner.h"
#include "mainwindow/MainWindowState.h"
#include "platform/Controls.h"
#include "platform/ReaderTextArea.h"
#include "platform/RubberViews.h"
#include "platform/ToolkitWindow.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

// The main window: the reading area with the Bible text, the search, navigation,
// jump and bookmark controls, the comment field and the hidden tables.
class Window1 : public ToolkitWindow
{
    Q_OBJECT
public:
    Window1();
    static QString fullName() { return QStringLiteral("Window1.Window1"); }

    MainWindowState state;

    // Controls, in creation order.
    ReaderTextArea *EditField1() const { return control<ReaderTextArea>("EditField1"); }
    Rectangle *Line1() const { return control<Rectangle>("Line1"); }
    QPushButton *Find() const { return control<QPushButton>("Find"); }
    TextField *FindString() const { return control<TextField>("FindString"); }
    Label *StaticText2() const { return control<Label>("StaticText2"); }
    QPushButton *FindAgain() const { return control<QPushButton>("FindAgain"); }
    QPushButton *Up() const { return control<QPushButton>("Up"); }
    QPushButton *Down() const { return control<QPushButton>("Down"); }
    TextArea *Comments() const { return control<TextArea>("Comments"); }
    Label *StaticText6() const { return control<Label>("StaticText6"); }
    QPushButton *AddBookmark() const { return control<QPushButton>("AddBookmark"); }
    PopupMenu *Bookmarks() const { return control<PopupMenu>("Bookmarks"); }
    Listbox *ScrollList() const { return control<Listbox>("ScrollList"); }
    QPushButton *ClearComment() const { return control<QPushButton>("ClearComment"); }
    QPushButton *UpdateComment() const { return control<QPushButton>("UpdateComment"); }
    QPushButton *DeleteBookmark() const { return control<QPushButton>("DeleteBookmark"); }
    QPushButton *FindPrevious() const { return control<QPushButton>("FindPrevious"); }
    Listbox *BibleBooks() const { return control<Listbox>("BibleBooks"); }
    Label *StaticText7() const { return control<Label>("StaticText7"); }
    QPushButton *BackOneBook() const { return control<QPushButton>("BackOneBook"); }
    QPushButton *NextBook() const { return control<QPushButton>("NextBook"); }
    QPushButton *Kagi() const { return control<QPushButton>("Kagi"); }
    PopupMenu *JumpMenu() const { return control<PopupMenu>("JumpMenu"); }
    Label *StaticText9() const { return control<Label>("StaticText9"); }
    QPushButton *Jump() const { return control<QPushButton>("Jump"); }
    QPushButton *PageUp() const { return control<QPushButton>("PageUp"); }
    QPushButton *PageDown() const { return control<QPushButton>("PageDown"); }
    TextField *Chap() const { return control<TextField>("Chap"); }
    TextField *Verse() const { return control<TextField>("Verse"); }
    Label *StaticText10() const { return control<Label>("StaticText10"); }
    Label *StaticText11() const { return control<Label>("StaticText11"); }
    TextField *FindCount() const { return control<TextField>("FindCount"); }
    TextField *AdHocHits() const { return control<TextField>("AdHocHits"); }
    TextField *Book() const { return control<TextField>("Book"); }
    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }
    RubberViews *RubberViews1() const { return control<RubberViews>("RubberViews1"); }
    QTimer *Timer1() const { return control<QTimer>("Timer1"); }
    QPushButton *Update() const { return control<QPushButton>("Update"); }
    Label *Wait() const { return control<Label>("Wait"); }
    QTimer *WaitTimer() const { return control<QTimer>("WaitTimer"); }

    // Control event handlers.
    void EditField1_Open();
    void Find_Action();
    void FindString_TextChange();
    void FindAgain_Action();
    void Up_Action();
    void Down_Action();
    void Comments_TextChange();
    void AddBookmark_Action();
    void Bookmarks_Change();
    void ClearComment_Action();
    void UpdateComment_Action();
    void DeleteBookmark_Action();
    void FindPrevious_Action();
    void BackOneBook_Action();
    void NextBook_Action();
    void Kagi_Action();
    void JumpMenu_Change();
    void Jump_Action();
    void PageUp_Action();
    void PageDown_Action();
    void Chap_TextChange();
    void Verse_TextChange();
    void FindCount_TextChange();
    void AdHocHits_TextChange();
    void Book_TextChange();
    void PushButton1_Action();
    void Timer1_Action();
    void Update_Action();
    void WaitTimer_Action();

    // Items of the main menu bar, looked up by name.
    QAction *HelpMenu() const { return menuItem("HelpMenu"); }
    QAction *LumenorHelpAbout() const { return menuItem("LumenorHelpAbout"); }
    QAction *HelpShow() const { return menuItem("HelpShow"); }
    QAction *CheckforUpdateMenu() const { return menuItem("CheckforUpdateMenu"); }
    QAction *CheckforUpdateCheckNow() const { return menuItem("CheckforUpdateCheckNow"); }
    QAction *EditMenu() const { return menuItem("EditMenu"); }
    QAction *EditClear() const { return menuItem("EditClear"); }
    QAction *EditPaste() const { return menuItem("EditPaste"); }
    QAction *EditCopy() const { return menuItem("EditCopy"); }
    QAction *EditCut() const { return menuItem("EditCut"); }
    QAction *UntitledMenu1() const { return menuItem("UntitledMenu1"); }
    QAction *EditUndo() const { return menuItem("EditUndo"); }
    QAction *FileMenu() const { return menuItem("FileMenu"); }
    QAction *FileQuit() const { return menuItem("FileQuit"); }
    QAction *FilePrintHelp() const { return menuItem("FilePrintHelp"); }

    // Book lookup: shows in Book the name of the book whose range holds the 0-based offset.
    void showBookAt(int offset);

    // Bookmark list file and comment files.
    void LoadBookmarks();
    void SaveBookmarks();
    // Writes the list at once, after an add or a delete; a failure is told and
    // the bookmarks stay in the window for the next save.
    void saveBookmarksNow();

    // Decides what becomes of the comment field's text whenever the field is
    // given to something else.
    CommentOwner &commentOwner() { return m_commentOwner; }

    // The close's saves, with no question asked, for an end that cannot wait for
    // the user (a termination signal, the end of the session). Returns what
    // could not be saved and is lost, empty when nothing is.
    QString saveWithoutQuestions();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resizing() override;
    void Event_Resized() override;

private:
    // Stores the edited comment and the list before the program ends; returns
    // what could not be saved and would be lost, one text for each.
    QStringList saveBeforeEnd();

    CommentOwner m_commentOwner{*this};
    // Only a list read whole at open may be replaced: until then, or when it
    // could not be read, the file may hold bookmarks this run never saw.
    bool m_bookmarkListReadWhole = false;
    // The list in the window differs from the list file: an add or a delete
    // has not been written yet.
    bool m_bookmarkListChanged = false;

    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
};

// The open main window, or a newly built one.
Window1 *Window1Instance();
