#include "help/StyledTextPrinter.h"
#include "help/PageGraphics.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

StyledTextPrinter::StyledTextPrinter(const QTextEdit *area, PageGraphics &page, double width)
    : m_page(page), m_document(area->document()->clone()), m_width(width)
{
    m_document->setDefaultFont(area->font());
    m_document->setDocumentMargin(0);
    m_document->setTextWidth(width);
    if (m_document->isEmpty())
        return;
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const double blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            m_lines.push_back({blockTop + line.y(), blockTop + line.y() + line.height()});
        }
    }
}

void StyledTextPrinter::DrawBlock(double x, double y, double height)
{
    if (Eof())
        return;
    const double top = m_lines[m_nextLine].top;
    size_t end = m_nextLine + 1;
    while (end < m_lines.size() && m_lines[end].bottom - top <= height)
        ++end;
    const double bottom = m_lines[end - 1].bottom;

    // The document's layout draws every line that touches the clip, so the clip
    // stays just inside the block's first and last lines.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, top + 0.5, m_width, bottom - top - 1);
    QPainter &painter = m_page.painter();
    painter.save();
    painter.translate(x, y - top);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
    m_nextLine = end;
}

std::unique_ptr<StyledTextPrinter> styledTextPrinter(const QTextEdit *area, PageGraphics &page, double width)
{
    return std::make_unique<StyledTextPrinter>(area, page, width);
}
