#include "platform/LineLayout.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char kBlank = ' ';
constexpr char kLineEnd = '\r';

// Qt's line breaker on ASCII, as a pair table: each character that a break may
// follow belongs to one row, and each character that may start the next line
// names the rows it accepts.
enum BreakRow : unsigned char {
    kAfterExclamation = 1, // ! ? / | }
    kAfterHyphen = 2,      // -
    kAfterComma = 4,       // , . : ;
    kAfterClosing = 8,     // $ % ) + \ ]
};

struct BreakTable
{
    std::array<unsigned char, 256> row{};
    std::array<unsigned char, 256> accepts{};
};

constexpr BreakTable makeBreakTable()
{
    BreakTable t{};
    for (unsigned char c : std::string_view("!?/|}"))
        t.row[c] = kAfterExclamation;
    t.row['-'] = kAfterHyphen;
    for (unsigned char c : std::string_view(",.:;"))
        t.row[c] = kAfterComma;
    for (unsigned char c : std::string_view("$%)+\\]"))
        t.row[c] = kAfterClosing;
    for (unsigned char c : std::string_view("$%(+[\\{"))
        t.accepts[c] = kAfterExclamation | kAfterHyphen | kAfterComma | kAfterClosing;
    for (unsigned char c = '0'; c <= '9'; ++c)
        t.accepts[c] = kAfterExclamation | kAfterComma;
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        t.accepts[c] = kAfterExclamation | kAfterHyphen;
        t.accepts[c - 'a' + 'A'] = kAfterExclamation | kAfterHyphen;
    }
    for (unsigned char c : std::string_view("#&*<=>@^_`~"))
        t.accepts[c] = kAfterExclamation | kAfterHyphen;
    return t;
}

constexpr BreakTable kBreakTable = makeBreakTable();

// Walks one paragraph and appends the starts of its display lines after the first.
template <typename Advance, typename Overhang>
void wrapParagraph(const char *text, qsizetype from, qsizetype to, qint32 width, const Advance &advance,
                   const Overhang &overhang, std::vector<qint32> &starts)
{
    qint32 x = 0;
    qsizetype i = from;
    while (i < to) {
        // One word: up to a blank or to a break opportunity inside the characters.
        const qsizetype wordStart = i;
        qint32 wordWidth = 0;
        while (i < to) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == kBlank)
                break;
            wordWidth += advance(i);
            ++i;
            // Most characters (letters) never end a word: one look-up rules them out.
            if (kBreakTable.row[c] && i < to && isBreakOpportunity(text, from, i))
                break;
        }
        const qsizetype wordEnd = i;
        const qint32 inkPastEnd = wordEnd > wordStart ? overhang(wordEnd - 1) : 0;
        qint32 blanksWidth = 0;
        while (i < to && text[i] == kBlank)
            blanksWidth += advance(i++);

        if (x > 0 && x + wordWidth + inkPastEnd > width) {
            starts.push_back(qint32(wordStart));
            x = 0;
        }
        // The first word of a line always goes on it, unless it is too wide even
        // alone; its ink counts there only when no blank follows it.
        const qint32 alone = wordWidth + (blanksWidth == 0 ? inkPastEnd : 0);
        if (x == 0 && alone > width) {
            // Too wide: fill lines with as many characters as fit, at least one,
            // until the rest of the word fits a line by itself.
            qsizetype j = wordStart;
            qint32 rest = alone;
            while (true) {
                qint32 lineWidth = 0;
                while (j < wordEnd) {
                    const qint32 a = advance(j);
                    if (lineWidth > 0 && lineWidth + a + overhang(j) > width)
                        break;
                    lineWidth += a;
                    ++j;
                }
                rest -= lineWidth;
                if (j == wordEnd) {
                    x = lineWidth;
                    break;
                }
                starts.push_back(qint32(j));
                if (rest <= width) {
                    x = rest - (blanksWidth == 0 ? inkPastEnd : 0);
                    break;
                }
            }
            x += blanksWidth;
            continue;
        }
        x += wordWidth + blanksWidth;
    }
}

} // namespace

bool isBreakOpportunity(const char *text, qsizetype from, qsizetype at)
{
    const auto before = static_cast<unsigned char>(text[at - 1]);
    const auto after = static_cast<unsigned char>(text[at]);
    if (!(kBreakTable.row[before] & kBreakTable.accepts[after]))
        return false;
    // Inside a number ("12:34", "1,000") the line never breaks. Qt's breaker
    // misses a number whose first digit opens the paragraph, so a verse marker
    // such as "1:20" may break after its colon there, and so do we.
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    return !(kBreakTable.row[before] == kAfterComma && isDigit(after) && at - 2 > from &&
             isDigit(static_cast<unsigned char>(text[at - 2])));
}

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
            const auto &inks = advances.regularOverhang;
            wrapParagraph(
                text, paragraph, end, width, [&](qsizetype k) { return table[static_cast<unsigned char>(text[k])]; },
                [&](qsizetype k) { return inks[static_cast<unsigned char>(text[k])]; }, m_lineStarts);
        } else {
            wrapParagraph(
                text, paragraph, end, width, [&](qsizetype k) { return advance(k); },
                [&](qsizetype k) { return overhang(k); }, m_lineStarts);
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

qint32 LineLayout::overhang(qsizetype offset) const
{
    const unsigned char c = static_cast<unsigned char>(m_text->text().at(offset));
    return m_text->boldAt(offset) ? m_advances->boldOverhang[c] : m_advances->regularOverhang[c];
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
