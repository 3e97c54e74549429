/*
 * Builds the About window from a table of controls. The constructor sets the window's title, flags
 * and fixed size, creates the controls named in the table, and shows the window. Each row can tie
 * a control to an event handler. The version label's Open handler replaces the label's caption
 * with the application's long version, and the two buttons open the mail address and the web site.
 */
#include "help/AboutBox.h"
#include "help/FixedWindow.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "shell/Addresses.h"
#include "shell/App.h"

namespace {

using W = AboutBox;

// Controls are found by name, so each name here must match the lookup in its accessor in the
// header.
const ControlRow<W> kControls[] = {
    // name, kind, left, top, width, height, caption or text, font, size, settings, tab index; event, handler
    {{"PushButton1", Kind::PushButton, 72, 180, 120, 21, "Email Author", kSystemFont, 0, kBold, 0}, Event::Action, &W::PushButton1_Action},
    {{"PushButton2", Kind::PushButton, 72, 217, 120, 21, "Visit Web Site", kSystemFont, 0, kBold, 1}, Event::Action, &W::PushButton2_Action},
    {{"StaticText2", Kind::Label, 80, 86, 104, 87, "Developed by\rOrrin Vale\r\rSr. Beta Tester\rDace Morrow", kSystemFont, 0,
      kCentred | kMultiline, 2}},
    {{"StaticText1", Kind::Label, 20, 20, 224, 45, "Lumenor", kArial, 30, kBold | kCentred, 3}},
    {{"StaticText3", Kind::Label, 87, 60, 56, 20, "Version:", kArial, 12, kBold, 4}},
    {{"StaticText4", Kind::Label, 147, 60, 30, 20, "3.0.0", kArial, 12, kBold | kRightAligned, 5}, Event::Open, &W::StaticText4_Open},
};

} // namespace

AboutBox *AboutBoxInstance() { return implicitInstance<AboutBox>(); }

AboutBox::AboutBox() : ToolkitWindow(fullName())
{
    Layout();
    CreateControls();
    show();
}

void AboutBox::Layout()
{
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(kFixedWindowFlags);
    setFixedContentSize(264, 258);
}

void AboutBox::CreateControls()
{
    CreateControls0();
    applyTabOrder(this);
}

void AboutBox::CreateControls0() { buildControls(this, kControls); }

// Runs on the label's Open event and replaces the caption from the table with the running
// application's long version.
void AboutBox::StaticText4_Open() { StaticText4()->SetText(AppInstance()->LongVersion()); }

void AboutBox::PushButton1_Action() { openURL(QString::fromLatin1(Addresses::kAuthorMail)); }

void AboutBox::PushButton2_Action() { openURL(QString::fromLatin1(Addresses::kWebSite)); }
