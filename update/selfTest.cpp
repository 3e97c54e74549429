#include "update/selfTest.h"
#include "platform/LayoutTable.h"
#include "shell/App.h"
#include "update/updateWindow.h"

namespace {

using W = selfTest;

const ControlRow<W> kControls[] = {
    // name, kind, left, top, width, height, caption, font, size, settings, tab index; event, handler
    {{"StaticText1", Kind::Label, 67, 20, 67, 20, "Version:", kSystemFont, 0, kBold, 0}},
    {{"StaticText2", Kind::Label, 126, 20, 38, 20, "3.0.0", kSystemFont, 0, kRightAligned, 1}, Event::Open, &W::StaticText2_Open},
    {{"PushButton1", Kind::PushButton, 37, 61, 157, 21, "Check for Updates", kSystemFont, 0, kBold | kDefaultButton, 2},
     Event::Action, &W::PushButton1_Action},
};

} // namespace

selfTest *selfTestInstance() { return implicitInstance<selfTest>(); }

selfTest::selfTest() : ToolkitWindow(fullName())
{
    Layout();
    CreateControls();
}

void selfTest::Layout()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Self Test"));
    setFixedContentSize(231, 102);
}

void selfTest::CreateControls()
{
    CreateControls0();
    applyTabOrder(this);
}

void selfTest::CreateControls0() { buildControls(this, kControls); }

void selfTest::StaticText2_Open() { StaticText2()->SetText(AppInstance()->LongVersion()); }

void selfTest::PushButton1_Action()
{
    // The update window's opening closes this dialog, so from here on nothing
    // of this window may be touched: it is gone once ShowModal returns.
    updateWindowInstance()->ShowModal();
    if (ToolkitWindow *dialog = findImplicitWindow(selfTest::fullName()))
        dialog->Close();
}
