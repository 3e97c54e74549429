/*
 * Draws a PrintedLines layout onto PageGraphics one block at a time and keeps the index of the
 * next undrawn line. SeekBlock starts again from the top and skips whole blocks, breaking them
 * exactly as blockCount does. Page n therefore draws block n−1, even when pages print out of order
 * or repeat.
 */
#include "help/StyledTextPrinter.h"
#include "help/PageGraphics.h"

#include <QAbstractTextDocumentLayout>

StyledTextPrinter::StyledTextPrinter(const QTextEdit *area, PageGraphics &page, double width)
    : StyledTextPrinter(PrintedLines(area, width), page)
{
}

StyledTextPrinter::StyledTextPrinter(PrintedLines lines, PageGraphics &page) : m_page(page), m_lines(std::move(lines)) {}

void StyledTextPrinter::DrawBlock(double x, double y, double height)
{
    if (Eof())
        return;
    const size_t end = m_lines.blockEnd(m_nextLine, height);
    const double top = m_lines.top(m_nextLine);
    const double bottom = m_lines.bottom(end - 1);

    // The document's layout draws every line that touches the clip, so the clip
    // stays just inside the block's first and last lines.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, top + 0.5, m_lines.width(), bottom - top - 1);
    QPainter &painter = m_page.painter();
    painter.save();
    // Translating by y minus top puts the block's first line at y. A block whose first line stands
    // at 700 in the document is drawn at 36 when y is 36.
    painter.translate(x, y - top);
    m_lines.document().documentLayout()->draw(&painter, context);
    painter.restore();
    // Advancing here lets consecutive calls print successive blocks without a seek.
    m_nextLine = end;
}

void StyledTextPrinter::SeekBlock(int block, double height)
{
    // Resetting to 0 first lets a seek go backward, as reversed or repeated page sequences need.
    m_nextLine = 0;
    for (int i = 0; i < block && !Eof(); ++i)
        m_nextLine = m_lines.blockEnd(m_nextLine, height);
}

std::unique_ptr<StyledTextPrinter> styledTextPrinter(const QTextEdit *area, PageGraphics &page, double width)
{
    return std::make_unique<StyledTextPrinter>(area, page, width);
}
