#include "mainwindow/Window1.h"
#include "platform/Strings.h"
#include "reading/BookTable.h"

using namespace BookTable;

namespace {

// The line and page buttons keep the top line within 0 and this fixed line,
// whatever the present wrapping; jumps and bookmarks may go beyond it.
constexpr int kLastStepLine = 126848;

void stepTopLine(Window1 &window, int delta)
{
    window.commentOwner().beforeTextMoves();
    ReaderTextArea *text = window.EditField1();
    int top = text->ScrollPosition() + delta;
    if (delta < 0 && top < 0)
        top = 0;
    if (delta > 0 && top > kLastStepLine)
        top = kLastStepLine;
    text->setScrollPosition(top);
    window.Comments()->Refresh();
}

// Moves from the book named in Book (not the one on screen) to its neighbour
// `direction` rows away, with the neighbour's heading as the fourth visible line.
void stepBook(Window1 &window, int direction)
{
    window.commentOwner().beforeTextMoves();
    const QString name = window.Book()->Text();
    Listbox *books = window.BibleBooks();
    for (int row = 1; row <= kBookCount; ++row) {
        if (name != books->Cell(row, kNameColumn))
            continue;
        const int neighbour = row + direction;
        // The enabling rule keeps the button off at either end of the table.
        if (neighbour < 1 || neighbour > kBookCount)
            return;
        window.Book()->SetText(books->Cell(neighbour, kNameColumn));
        window.Book()->repaint();
        const int start = textToWholeNumber(books->Cell(neighbour, kStartColumn));
        ReaderTextArea *text = window.EditField1();
        text->setScrollPosition(text->LineNumAtCharPos(start) - 3);
        window.Refresh();
        return;
    }
}

} // namespace

void Window1::Up_Action() { stepTopLine(*this, -1); }
void Window1::Down_Action() { stepTopLine(*this, +1); }
void Window1::PageUp_Action() { stepTopLine(*this, -10); }
void Window1::PageDown_Action() { stepTopLine(*this, +10); }
void Window1::BackOneBook_Action() { stepBook(*this, -1); }
void Window1::NextBook_Action() { stepBook(*this, +1); }
