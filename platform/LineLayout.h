#pragma once
#include "platform/StyledBytes.h"
#include <array>
#include <vector>

// Advances of the 256 byte values in 1/64 pixel, for the regular and the bold face.
struct AdvanceTable
{
    std::array<qint32, 256> regular{};
    std::array<qint32, 256> bold{};
};

// Wraps styled bytes into display lines at a width. A carriage return ends a
// paragraph; inside one, a word goes on the line when the width before it plus
// its own advances fit, blanks hang at the line end, and a word wider than the
// whole line is broken wherever the line is full.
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

    const StyledBytes *m_text = nullptr;
    const AdvanceTable *m_advances = nullptr;
    std::vector<qint32> m_lineStarts{0};
};
