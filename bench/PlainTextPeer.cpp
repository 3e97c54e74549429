/*
 * Makes a QPlainTextEdit do the reading area's work so the benchmarks can compare the two. The
 * helpers give it a font without kerning or shaping, lay out every block while counting its lines,
 * and colour each range of the red-letter table.
 */
#include "PlainTextPeer.h"
#include "redletter/RedLetterTable.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>

QFont readerFont(int pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int layOutAll(QPlainTextEdit &edit)
{
    // The cast relies on QPlainTextEdit installing a QPlainTextDocumentLayout. That layout lays
    // blocks out lazily, so each block is forced here before its lines are counted.
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(edit.document()->documentLayout());
    int lines = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        lines += block.layout()->lineCount();
    }
    return lines;
}

void colourRedLetters(QPlainTextEdit &edit)
{
    QTextCursor cursor(edit.document());
    for (const RedLetterRow &row : redLetterTable()) {
        cursor.setPosition(row.start);
        // The anchor stays at the range's start while the position moves to its end.
        // mergeCharFormat changes only the colour and keeps the other attributes.
        cursor.setPosition(row.start + row.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(row.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
        cursor.mergeCharFormat(format);
    }
}
