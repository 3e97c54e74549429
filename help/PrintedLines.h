#pragma once
#include <QTextDocument>
#include <memory>
#include <vector>

class QTextEdit;

// A text area's styled text laid out for print: a copy of its document wrapped
// to a width, and where each of its lines stands, so that the text can be cut
// into blocks of whole lines before anything is drawn.
class PrintedLines
{
public:
    PrintedLines(const QTextEdit *area, double width);

    QTextDocument &document() const { return *m_document; }
    double width() const { return m_width; }
    size_t count() const { return m_lines.size(); }
    double top(size_t line) const { return m_lines[line].top; }
    double bottom(size_t line) const { return m_lines[line].bottom; }

    // The line after the block that begins at the line and fits in the height;
    // a line taller than the height makes a block alone.
    size_t blockEnd(size_t first, double height) const;
    // How many blocks of the height the whole text makes; none for an empty text.
    int blockCount(double height) const;

private:
    struct Line
    {
        double top;
        double bottom;
    };

    std::unique_ptr<QTextDocument> m_document;
    double m_width;
    std::vector<Line> m_lines;
};
