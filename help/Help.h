#pragma once
#include "platform/Controls.h"
#include "platform/ToolkitWindow.h"

#include <QAction>
#include <QPushButton>

// The help window: the help text, read-only, with its headings in blue and two
// notes in red, under its own menu bar. A button outside the visible area
// reports the text's selection.
class Help : public ToolkitWindow
{
    Q_OBJECT
public:
    Help();
    static QString fullName() { return QStringLiteral("Help.Help"); }

    TextArea *EditField1() const { return control<TextArea>("EditField1"); }
    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }

    void EditField1_Open();
    void PushButton1_Action();

    // Items of the window's menu bar, looked up by name.
    QAction *EditMenu() const { return menuItem("EditMenu"); }
    QAction *EditSelectAll() const { return menuItem("EditSelectAll"); }
    QAction *EditSeparator2() const { return menuItem("EditSeparator2"); }
    QAction *EditClear() const { return menuItem("EditClear"); }
    QAction *EditPaste() const { return menuItem("EditPaste"); }
    QAction *EditCopy() const { return menuItem("EditCopy"); }
    QAction *EditCut() const { return menuItem("EditCut"); }
    QAction *EditSeparator1() const { return menuItem("EditSeparator1"); }
    QAction *EditUndo() const { return menuItem("EditUndo"); }
    QAction *FileMenu() const { return menuItem("FileMenu"); }
    QAction *FilePrintHelp() const { return menuItem("FilePrintHelp"); }

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
};

// The open help window, or a newly built one.
Help *HelpInstance();
