/*
 * Holds the help window's text as one UTF-8 literal, together with the table of character ranges
 * that Help shows bold in blue or red. Two accessors turn the literal into a QString and hand out
 * the table. The offsets index the decoded QString, not the bytes of the literal, so they depend
 * on both the text and its decoding. An edit to any paragraph before a range shifts that range's
 * start, and every later start, by the change in characters.
 */
#include "help/HelpText.h"

// One line a paragraph, in order, with two carriage returns between paragraphs;
// the blanks and the tab that indent some of them belong to the text. UTF-8.
const char kHelpText[] =
    "Introduction:" "\r\r"
    "Lumenor provides a way to view the King James Version of the Bible with focus on two powerful features - easy navigation and use of bookmarks with comments." "\r\r"
    "     a.  You can navigate to any part of the King James Version of the Bible which is displayed in the box on the left, eleven lines at a time.  The entire Bible has 126,846 lines with this display.  The speed of scrolling through these 4,332,570 characters depends on the speed of your computer.  Take advantage of the \"jump\" features to minimize the time to find a particular text." "\r\r"
    "     b.  You can use bookmarks which may have comments.  The box on the right is used to enter and read comments." "\r\r"
    "Ways to Navigate:" "\r\r"
    "     Use the scrollbar.  With the scrollbar at the top you can see the first line of the Bible.  With the scrollbar at the bottom you can see the last line of the Bible.  You can click and drag the scrollbar or click above or below the scrollbar to move rapidly through the Bible.  Navigating using the scrollbar does not update the “Current Pointer” display automatically but you can highlight any word and click on the “Update” button to update the “Current Pointer” display with the name of the book." "\r\r"
    "     Use the \"Page Up\" and \"Page Down\" buttons to scroll ten lines at a time." "\r\r"
    "     Use the \"Fine Scroll Up\" and \"Fine Scroll Down\" buttons to scroll one line at a time." "\r\r"
    "     Use the \"Back One Book\" and \"Next Book\" buttons to jump one Book at a time." "\r\r"
    "     Use the \"Jump to:\" drop-down menu to select a Book, optionally enter the chapter and verse and click on the \"Jump\" button to jump to that line.  If you do not enter the chapter and verse, you will jump to the title line of the selected Book." "\r\r"
    "Text Search:" "\r\r"
    "     Type any word or phrase (the search is case sensitive; \"Book\" is different from \"book\") into the \"Find Text\" field and click on the \"Find\" button to search through the entire Bible and see how many times that word or phrase was found.  The Bible will scroll to and will highlight the first occurrence.  Use the \"Find Next\" and \"Find Previous\" buttons to jump between occurrences." "\r\r"
    "Full Screen:" "\r\r"
    "One second after Lumenor is launched, the window will expand to fill the display (any aspect ratio)." "\r\r"
    "Initial Wait:" "\r\r"
    "A “Please Wait” message is displayed initially at launch to let the Bible text be loaded and Jesus’ passages be colored red." "\r\r"
    "Bookmarks:" "\r\r"
    "     A Bookmark may be set to a View, with or without comments.  Enter a comment in the box at the right of the View, then click on the \"Add Bookmark\" button.  Enter a Bookmark name and click on the \"OK\" button." "\r\r"
    "     To jump to a bookmark, select the bookmark from the drop-down \"Bookmarks\" menu.  If the bookmark has a comment, it will be displayed automatically." "\r\r"
    "     To delete a bookmark, select the bookmark from the drop-down \"Bookmarks\" menu and click on the \"Delete Bookmark\" button.  You will be asked to confirm that you really want to delete that bookmark." "\r\r"
    "\tNavigating using Bookmarks does not update the “Current Pointer” display automatically but you can highlight any word and click on the “Update” button to update the “Current Pointer” display with the name of the book." "\r\r"
    "Comments:" "\r\r"
    "When you close Lumenor, bookmarks and comments are saved for use in future sessions.";

namespace {

// qRgb gives full alpha. Help splits these values with qRed, qGreen and qBlue, so only the three
// colour channels reach the text area.
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Offsets fit the text above exactly; they are applied in this order.
const HelpColourRange kColourRanges[] = {
    {0, 13, kBlue},    // "Introduction:"
    {673, 17, kBlue},  // "Ways to Navigate:"
    {974, 221, kRed},  // the scrollbar note, "Navigating using the scrollbar" ... "the name of the book."
    {1698, 12, kBlue}, // "Text Search:"
    {2098, 12, kBlue}, // "Full Screen:"
    {2214, 13, kBlue}, // "Initial Wait:"
    {2355, 10, kBlue}, // "Bookmarks:"
    {2938, 217, kRed}, // the bookmarks note, after its tab
    {3157, 9, kBlue},  // "Comments:"
};

} // namespace

// fromUtf8 decodes each curly quote and the curly apostrophe, three bytes each in the literal, to
// one UTF-16 unit, which is the unit the offsets count. Each "\r" separator also counts as one
// character. Decoding the bytes one by one would push every range after the first curly quote two
// places further for each such quote before it.
QString helpText() { return QString::fromUtf8(kHelpText); }

// The span views the static table, so it stays valid for the whole run. Callers get the entries in
// table order, and Help applies them in that order.
std::span<const HelpColourRange> helpColourRanges() { return kColourRanges; }
