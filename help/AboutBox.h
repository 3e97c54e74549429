#pragma once
#include "platform/Controls.h"
#include "platform/ToolkitWindow.h"

#include <QPushButton>

// The About box: the product's name, the installed version, the credits, and
// buttons that write to the author and open the maker's web site.
class AboutBox : public ToolkitWindow
{
    Q_OBJECT
public:
    AboutBox();
    static QString fullName() { return QStringLiteral("AboutBox.AboutBox"); }

    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }
    QPushButton *PushButton2() const { return control<QPushButton>("PushButton2"); }
    Label *StaticText2() const { return control<Label>("StaticText2"); }
    Label *StaticText1() const { return control<Label>("StaticText1"); }
    Label *StaticText3() const { return control<Label>("StaticText3"); }
    Label *StaticText4() const { return control<Label>("StaticText4"); }

    void PushButton1_Action();
    void PushButton2_Action();
    void StaticText4_Open();

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
};

// The open About box, or a newly built one.
AboutBox *AboutBoxInstance();
