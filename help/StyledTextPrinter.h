#pragma once
#include "help/PrintedLines.h"

#include <memory>

class PageGraphics;
class QTextEdit;

// Prints a text area's styled text, as the area shows it (fonts, colours,
// boldness), wrapped to a width, one block of whole lines at a time.
class StyledTextPrinter
{
public:
    StyledTextPrinter(const QTextEdit *area, PageGraphics &page, double width);
    // The same for a text already laid out.
    StyledTextPrinter(PrintedLines lines, PageGraphics &page);

    // Draws, with its top-left at x, y, the lines that follow the last block
    // drawn and fit in the height; a line taller than the height is drawn alone.
    void DrawBlock(double x, double y, double height);
    // True once every line has been drawn; at once for an empty text.
    bool Eof() const { return m_nextLine >= m_lines.count(); }

    // How many blocks of the height the text makes from its start; none for an empty text.
    int BlockCount(double height) const { return m_lines.blockCount(height); }
    // Makes the next DrawBlock of the height draw the text's block of that
    // index, counted from 0 at the text's start.
    void SeekBlock(int block, double height);

private:
    PageGraphics &m_page;
    PrintedLines m_lines;
    size_t m_nextLine = 0;
};

// The printer of the area's text on the page graphics, wrapped to the width.
std::unique_ptr<StyledTextPrinter> styledTextPrinter(const QTextEdit *area, PageGraphics &page, double width);
