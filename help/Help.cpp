#include "help/Help.h"
#include "help/FixedWindow.h"
#include "help/HelpText.h"
#include "help/MenuBar2.h"
#include "platform/Dialogs.h"
#include "platform/LayoutTable.h"
#include "redletter/SelectionReport.h"


namespace {

using W = Help;

const ControlRow<W> kControls[] = {
    // name, kind, left, top, width, height, caption or content, font, size, settings, tab index; event, handler
    {{"EditField1", Kind::TextArea, 20, 19, 310, 309, kHelpText, kSystemFont, 0, kReadOnly | kMultiline, 0},
     Event::Open, &W::EditField1_Open},
    // Lies right of the window's width: a developer's aid that the mouse never reaches.
    {{"PushButton1", Kind::PushButton, 397, 310, 17, 18, "", kSystemFont, 0, kPlain, 1}, Event::Action, &W::PushButton1_Action},
};

} // namespace

Help *HelpInstance() { return implicitInstance<Help>(); }

Help::Help() : ToolkitWindow(fullName())
{
    Layout();
    CreateControls();
    show();
}

void Help::Layout()
{
    setSharedMenuBar(MenuBar2Instance());
    setWindowTitle(QStringLiteral("Lumenor Help"));
    setWindowFlags(kFixedWindowFlags);
    setFixedContentSize(350, 348);
}

void Help::CreateControls()
{
    CreateControls0();
    applyTabOrder(this);
}

void Help::CreateControls0() { buildControls(this, kControls); }

void Help::EditField1_Open()
{
    TextArea *area = EditField1();
    for (const HelpColourRange &range : helpColourRanges()) {
        area->setSelStart(range.start);
        area->setSelLength(range.length);
        area->setSelTextColor(makeColour(qRed(range.colour), qGreen(range.colour), qBlue(range.colour)));
        area->setSelBold(true);
    }
    area->setSelStart(0);
    area->setSelLength(0);
    // The colouring is part of the text, not an edit: Undo must not take it
    // away, and the read-only text never records anything else.
    area->document()->setUndoRedoEnabled(false);
}

void Help::PushButton1_Action()
{
    const int start = EditField1()->SelStart();
    const int length = EditField1()->SelLength();
    reportSelection(start, length);
}

