/*
 * Describes every control of the main window as a row of data and builds them from it. Each row
 * gives position, size, caption, font, settings, tab index and extras, and may pair an event with
 * the Window1 handler that takes it. CreateControls0 and CreateControls1 build the two tables in
 * turn, so creation follows table order.
 */
#include "data/EmbeddedData.h"
#include "mainwindow/Window1.h"
#include "platform/LayoutTable.h"

// The main window's 40 controls, in creation order.
namespace {

using W = Window1;
// Colour that both Line1 and the Wait label carry in their extras.
constexpr QRgb kRuleRed = qRgb(255, 2, 20);

// The first 30 controls. EditField1 is the only row with an Open event; it and BibleBooks are the
// only rows whose last extra is embedded data: the Bible text, and the book table whose rows
// Event_Open copies into JumpMenu. Line1, 325 by 1 at 20,146, lies inside EditField1's 330 by 180
// box at 20,50 and names EditField1 in its extras. ScrollList and BibleBooks, like PushButton1
// later, end at x = -19 (BibleBooks: -419 + 400), left of the window's content. Find, FindAgain,
// FindPrevious and BackOneBook start disabled.
const ControlRow<W> kControls0[] = {
    // name, kind, left, top, width, height, caption or content, font, size, settings, tab index, extras; event, handler
    {{"EditField1", Kind::ReaderArea, 20, 50, 330, 180, nullptr, kArial, 14, kReadOnly | kMultiline, 0, 0, 0, 1, nullptr, embeddedBibleText},
     Event::Open, &W::EditField1_Open},
    {{"Line1", Kind::Rectangle, 20, 146, 325, 1, nullptr, nullptr, 0, kPlain, -1, kRuleRed, 0, 1, "EditField1"}},
    {{"Find", Kind::PushButton, 199, 341, 70, 20, "Find", kSystemFont, 0, kBold | kDisabled, 1}, Event::Action, &W::Find_Action},
    {{"FindString", Kind::TextField, 20, 340, 161, 22, "", kSystemFont, 0, kPlain, 2}, Event::TextChange, &W::FindString_TextChange},
    {{"StaticText2", Kind::Label, 49, 312, 100, 20, "Find Text", kSystemFont, 0, kBold | kCentred, -1}},
    {{"FindAgain", Kind::PushButton, 286, 341, 100, 20, "Find Next", kSystemFont, 0, kBold | kDisabled, 4}, Event::Action, &W::FindAgain_Action},
    {{"Up", Kind::PushButton, 20, 248, 120, 20, "Fine Scroll Up", kSystemFont, 0, kBold, 5}, Event::Action, &W::Up_Action},
    {{"Down", Kind::PushButton, 230, 248, 120, 20, "Fine Scroll Down", kSystemFont, 0, kBold, 6}, Event::Action, &W::Down_Action},
    {{"Comments", Kind::TextArea, 367, 50, 330, 162, "", kArial, 14, kMultiline, 7}, Event::TextChange, &W::Comments_TextChange},
    {{"StaticText6", Kind::Label, 288, 314, 100, 20, "Total Found:", kSystemFont, 0, kBold | kCentred, -1}},
    {{"AddBookmark", Kind::PushButton, 210, 18, 140, 20, "Add Bookmark", kSystemFont, 0, kBold, 9}, Event::Action, &W::AddBookmark_Action},
    {{"Bookmarks", Kind::PopupMenu, 367, 18, 330, 20, "Bookmarks", kSystemFont, 0, kBold, 10}, Event::Change, &W::Bookmarks_Change},
    {{"ScrollList", Kind::Listbox, -119, 270, 100, 59, "Scroll Position", kArial, 12, kPlain, 11}},
    {{"ClearComment", Kind::PushButton, 367, 280, 161, 20, "Clear comment field", kSystemFont, 0, kBold, 12}, Event::Action, &W::ClearComment_Action},
    {{"UpdateComment", Kind::PushButton, 536, 280, 161, 20, "Update Comment", kSystemFont, 0, kBold, 13}, Event::Action, &W::UpdateComment_Action},
    {{"DeleteBookmark", Kind::PushButton, 20, 18, 140, 20, "Delete Bookmark", kSystemFont, 0, kBold, 14}, Event::Action, &W::DeleteBookmark_Action},
    {{"FindPrevious", Kind::PushButton, 400, 341, 120, 20, "Find Previous", kSystemFont, 0, kBold | kDisabled, 15}, Event::Action, &W::FindPrevious_Action},
    {{"BibleBooks", Kind::Listbox, -419, -22, 400, 273, nullptr, kSystemFont, 0, kPlain, 18, 0, 0, 5, nullptr, embeddedBookTable}},
    {{"StaticText7", Kind::Label, 280, 373, 161, 20, "Current Pointer", kSystemFont, 0, kBold | kCentred, -1}},
    {{"BackOneBook", Kind::PushButton, 149, 401, 120, 20, "Back One Book", kSystemFont, 0, kBold | kDisabled, 20}, Event::Action, &W::BackOneBook_Action},
    {{"NextBook", Kind::PushButton, 448, 401, 120, 20, "Next Book", kSystemFont, 0, kBold, 21}, Event::Action, &W::NextBook_Action},
    {{"Kagi", Kind::PushButton, 551, 341, 130, 20, "Support Quillmark", kSystemFont, 0, kBold, 22}, Event::Action, &W::Kagi_Action},
    {{"JumpMenu", Kind::PopupMenu, 367, 248, 172, 20, "        Select Book", kSystemFont, 0, kBold, 25}, Event::Change, &W::JumpMenu_Change},
    {{"StaticText9", Kind::Label, 367, 221, 172, 20, "Jump to:", kSystemFont, 0, kBold | kCentred, -1}},
    {{"Jump", Kind::PushButton, 637, 248, 60, 20, "Jump", kSystemFont, 0, kBold, 27}, Event::Action, &W::Jump_Action},
    {{"PageUp", Kind::PushButton, 35, 280, 100, 20, "Page Up", kSystemFont, 0, kBold, 29}, Event::Action, &W::PageUp_Action},
    {{"PageDown", Kind::PushButton, 230, 280, 100, 20, "Page Down", kSystemFont, 0, kBold, 30}, Event::Action, &W::PageDown_Action},
    {{"Chap", Kind::TextField, 547, 248, 35, 22, "", kSystemFont, 0, kBold | kThreeDigits | kCentred, 31}, Event::TextChange, &W::Chap_TextChange},
    {{"Verse", Kind::TextField, 594, 248, 35, 22, "", kSystemFont, 0, kBold | kThreeDigits | kCentred, 32}, Event::TextChange, &W::Verse_TextChange},
    {{"StaticText10", Kind::Label, 583, 250, 10, 20, ":", kSystemFont, 0, kBold | kCentred, -1}},
};

// The last 10 controls, 40 in all with the first table. Chap ends at x = 547 + 35 = 582 and Verse
// starts at 594, so StaticText10's colon, 10 wide at 583, sits between them under the Chap Verse
// heading. FindCount, AdHocHits and Book are read-only; Book starts as OT: Genesis, the text
// Event_Resizing restores. The two timers carry 1000 and 10000 in their extras; their handlers
// maximize the window and hide the Wait label.
const ControlRow<W> kControls1[] = {
    {{"StaticText11", Kind::Label, 539, 221, 100, 20, "Chap  Verse", kSystemFont, 0, kBold | kCentred, -1}},
    {{"FindCount", Kind::TextField, 204, 312, 60, 22, "", kSystemFont, 0, kBold | kReadOnly | kCentred, 35}, Event::TextChange, &W::FindCount_TextChange},
    {{"AdHocHits", Kind::TextField, 386, 312, 60, 22, "0", kSystemFont, 0, kBold | kReadOnly | kCentred, 36}, Event::TextChange, &W::AdHocHits_TextChange},
    {{"Book", Kind::TextField, 278, 401, 161, 22, "OT: Genesis", kSystemFont, 0, kBold | kReadOnly | kCentred, 37}, Event::TextChange, &W::Book_TextChange},
    {{"PushButton1", Kind::PushButton, -112, 344, 93, 20, "color info", kSystemFont, 0, kBold, 38}, Event::Action, &W::PushButton1_Action},
    {{"RubberViews1", Kind::RubberViews, 149, 280, 20, 20, nullptr, nullptr, 0, kTransparent | kNoFocus, -1}},
    {{"Timer1", Kind::Timer, 0, 0, 0, 0, nullptr, nullptr, 0, kPlain, -1, 0, 1000}, Event::Action, &W::Timer1_Action},
    {{"Update", Kind::PushButton, 145, 248, 80, 20, "Update", kSystemFont, 0, kBold, 42}, Event::Action, &W::Update_Action},
    {{"Wait", Kind::Label, 29, 384, 100, 34, "Please\rWait", kSystemFont, 0, kBold | kMultiline | kTransparent | kCentred, -1, kRuleRed}},
    {{"WaitTimer", Kind::Timer, 0, 0, 0, 0, nullptr, nullptr, 0, kPlain, -1, 0, 10000}, Event::Action, &W::WaitTimer_Action},
};

} // namespace

// Builds the first table's 30 rows; CreateControls runs it before CreateControls1 and before the
// tab order is applied.
void Window1::CreateControls0() { buildControls(this, kControls0); }

// Builds the last 10 rows, after the first table.
void Window1::CreateControls1() { buildControls(this, kControls1); }
