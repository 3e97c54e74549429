#pragma once
#include "platform/StyledBytes.h"
#include <array>
#include <vector>

// Advances of the 256 byte values in 1/64 pixel, for the regular and the bold face,
// and how far each glyph's ink reaches past its advance (its negative right bearing).
struct AdvanceTable
{
    std::array<qint32, 256> regular{};
    std::array<qint32, 256> bold{};
    std::array<qint32, 256> regularOverhang{};
    std::array<qint32, 256> boldOverhang{};
};

// Whether a line may break before text[at], where text[at - 1] and text[at]
// are not blanks and `from` starts the paragraph: Qt's line breaker's answer
// for ASCII (after a hyphen before a letter, after a question mark, after a
// colon before a digit unless inside a number, ...). A blank always is one.
bool isBreakOpportunity(const char *text, qsizetype from, qsizetype at);

// Wraps styled bytes into display lines at a width, by the rule of Qt's word
// wrap. A carriage return ends a paragraph; inside one, the text is cut into
// words at blanks and at the break opportunities above. A word goes on the line
// when the width before it plus its own advances plus its last glyph's
// overhang fit; blanks hang at the line end; a word wider than the whole line
// is broken wherever the line is full.
class LineLayout
{
public:
    void wrap(const StyledBytes &text, const AdvanceTable &advances, qint32 width);

    int lineCount() const { return int(m_lineStarts.size()); }
    qsizetype lineStart(int line) const { return m_lineStarts[size_t(line)]; }
    // One past the last drawn character of a line: its carriage return is not drawn.
    qsizetype lineEnd(int line) const;
    int lineAt(qsizetype offset) const;

    // Pixel position (1/64) of `offset` within its line, and the offset nearest to x.
    qint32 xAt(int line, qsizetype offset) const;
    qsizetype offsetAt(int line, qint32 x) const;

private:
    qint32 advance(qsizetype offset) const;
    qint32 overhang(qsizetype offset) const;

    const StyledBytes *m_text = nullptr;
    const AdvanceTable *m_advances = nullptr;
    std::vector<qint32> m_lineStarts{0};
};
