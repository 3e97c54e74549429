#pragma once
#include "platform/Controls.h"
#include "platform/ToolkitWindow.h"

#include <QPushButton>

// The small window in which the user names a new bookmark. Enter makes the
// bookmark at the main text's present scroll position, with the comment
// field's text as its comment; Cancel changes nothing.
class MyBookmark : public ToolkitWindow
{
    Q_OBJECT
public:
    MyBookmark();
    static QString fullName() { return QStringLiteral("MyBookmark.MyBookmark"); }

    TextField *BookmarkField() const { return control<TextField>("BookmarkField"); }
    QPushButton *Enter() const { return control<QPushButton>("Enter"); }
    QPushButton *Cancel() const { return control<QPushButton>("Cancel"); }

    void BookmarkField_TextChange();
    void Enter_Action();
    void Cancel_Action();

protected:
    void Event_Open() override;

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
};

// The open bookmark-name dialog, or a newly built one.
MyBookmark *MyBookmarkInstance();
