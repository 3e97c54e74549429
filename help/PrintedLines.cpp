/*
 * Clones a text area's document, wraps the clone to the print width with no margin, and records
 * each visual line's top and bottom in document coordinates. blockEnd and blockCount then split
 * those lines greedily into blocks of a given height, so counting the pages and drawing them use
 * the same breaks. Working on the clone leaves the on-screen area's layout untouched.
 */
#include "help/PrintedLines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

PrintedLines::PrintedLines(const QTextEdit *area, double width) : m_document(area->document()->clone()), m_width(width)
{
    m_document->setDefaultFont(area->font());
    m_document->setDocumentMargin(0);
    m_document->setTextWidth(width);
    // An empty document records no lines, so blockCount returns 0 for it.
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

size_t PrintedLines::blockEnd(size_t first, double height) const
{
    // The first line must exist. blockCount calls this only while line is below the count.
    const double top = m_lines[first].top;
    size_t end = first + 1;
    while (end < m_lines.size() && m_lines[end].bottom - top <= height)
        ++end;
    return end;
}

int PrintedLines::blockCount(double height) const
{
    int blocks = 0;
    for (size_t line = 0; line < m_lines.size(); line = blockEnd(line, height))
        ++blocks;
    return blocks;
}
