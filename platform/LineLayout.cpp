#include "platform/LineLayout.h"

#include <algorithm>

namespace {

constexpr char kBlank = ' ';
constexpr char kLineEnd = '\r';

// Walks one paragraph and appends the starts of its display lines after the first.
template <typename Advance>
void wrapParagraph(const char *text, qsizetype from, qsizetype to, qint32 width, const Advance &advance,
                   std::vector<qint32> &starts)
{
    qint32 x = 0;
    qsizetype i = from;
    while (i < to) {
        const qsizetype wordStart = i;
        qint32 wordWidth = 0;
        while (i < to && text[i] != kBlank)
            wordWidth += advance(i++);
        qint32 blanksWidth = 0;
        while (i < to && text[i] == kBlank)
            blanksWidth += advance(i++);

        if (x > 0 && x + wordWidth > width) {
            starts.push_back(qint32(wordStart));
            x = 0;
        }
        if (x == 0 && wordWidth > width) {
            // A word wider than the line: fill lines with as many characters as fit, at least one.
            qsizetype j = wordStart;
            qint32 lineWidth = 0;
            while (j < i && text[j] != kBlank) {
                const qint32 a = advance(j);
                if (lineWidth > 0 && lineWidth + a > width) {
                    starts.push_back(qint32(j));
                    lineWidth = 0;
                }
                lineWidth += a;
                ++j;
            }
            x = lineWidth + blanksWidth;
            continue;
        }
        x += wordWidth + blanksWidth;
    }
}

} // namespace

void LineLayout::wrap(const StyledBytes &styled, const AdvanceTable &advances, qint32 width)
{
    m_text = &styled;
    m_advances = &advances;
    m_lineStarts.clear();
    m_lineStarts.reserve(size_t(styled.size() / 32 + 16));

    const char *text = styled.text().constData();
    const qsizetype size = styled.size();
    width = std::max<qint32>(width, 1);

    qsizetype paragraph = 0;
    while (true) {
        m_lineStarts.push_back(qint32(paragraph));
        const void *cr = memchr(text + paragraph, kLineEnd, size_t(size - paragraph));
        const qsizetype end = cr ? static_cast<const char *>(cr) - text : size;
        if (!styled.hasBold()) {
            const auto &table = advances.regular;
            wrapParagraph(text, paragraph, end, width,
                          [&](qsizetype k) { return table[static_cast<unsigned char>(text[k])]; }, m_lineStarts);
        } else {
            wrapParagraph(text, paragraph, end, width, [&](qsizetype k) { return advance(k); }, m_lineStarts);
        }
        if (!cr)
            break;
        paragraph = end + 1;
    }
}

qint32 LineLayout::advance(qsizetype offset) const
{
    const unsigned char c = static_cast<unsigned char>(m_text->text().at(offset));
    return m_text->boldAt(offset) ? m_advances->bold[c] : m_advances->regular[c];
}

qsizetype LineLayout::lineEnd(int line) const
{
    const qsizetype next = line + 1 < lineCount() ? lineStart(line + 1) : (m_text ? m_text->size() : 0);
    if (next > lineStart(line) && m_text && m_text->text().at(next - 1) == kLineEnd)
        return next - 1;
    return next;
}

int LineLayout::lineAt(qsizetype offset) const
{
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return int(std::max<ptrdiff_t>(it - m_lineStarts.begin() - 1, 0));
}

qint32 LineLayout::xAt(int line, qsizetype offset) const
{
    qint32 x = 0;
    const qsizetype end = std::min(offset, lineEnd(line));
    for (qsizetype k = lineStart(line); k < end; ++k)
        x += advance(k);
    return x;
}

qsizetype LineLayout::offsetAt(int line, qint32 x) const
{
    const qsizetype end = lineEnd(line);
    qint32 left = 0;
    for (qsizetype k = lineStart(line); k < end; ++k) {
        const qint32 a = advance(k);
        if (x < left + a / 2)
            return k;
        left += a;
    }
    return end;
}
