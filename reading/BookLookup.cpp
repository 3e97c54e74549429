#include "mainwindow/Window1.h"
#include "platform/Strings.h"
#include "reading/BookTable.h"

using namespace BookTable;

void Window1::showBookAt(int offset)
{
    // Ranges are open at both ends: an offset on a heading's first character
    // lies in no book, nor do the title lines before Genesis. Every row is
    // tried; the ranges do not overlap, so at most one matches.
    Listbox *books = BibleBooks();
    for (int row = 1; row <= kBookCount; ++row) {
        if (textToNumber(books->Cell(row, kStartColumn)) < offset && offset < textToNumber(books->Cell(row, kStopColumn))) {
            Book()->SetText(books->Cell(row, kNameColumn));
            Book()->repaint();
        }
    }
}

void Window1::Update_Action() { showBookAt(EditField1()->SelStart()); }

void Window1::Book_TextChange()
{
    const QString name = Book()->Text();
    if (name == QLatin1String("NT: Revelation")) {
        NextBook()->setEnabled(false);
        BackOneBook()->setEnabled(true);
    } else if (name == QLatin1String("OT: Genesis")) {
        NextBook()->setEnabled(true);
        BackOneBook()->setEnabled(false);
    } else {
        NextBook()->setEnabled(true);
        BackOneBook()->setEnabled(true);
    }
}
