/*
 * Declares the version dialog. Its accessors find controls by the names the control table gives
 * them, and that table wires the two handlers to events.
 */
#pragma once
#include "platform/Controls.h"
#include "platform/ToolkitWindow.h"

#include <QPushButton>

// The version dialog: the installed version and the "Check for Updates" button.
class selfTest : public ToolkitWindow
{
    Q_OBJECT
public:
    selfTest();
    // This is also the name findImplicitWindow looks up to close the open dialog.
    static QString fullName() { return QStringLiteral("selfTest.selfTest"); }

    Label *StaticText1() const { return control<Label>("StaticText1"); }
    Label *StaticText2() const { return control<Label>("StaticText2"); }
    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }

    void StaticText2_Open();
    void PushButton1_Action();

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
};

selfTest *selfTestInstance();
