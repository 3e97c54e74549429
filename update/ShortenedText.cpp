#include "update/ShortenedText.h"

namespace {

const QChar kEllipsis(0x2026);

// Every character that a label might start a new line at; a few more than
// Qt's labels break at cost nothing but an earlier cut.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// A blank at which a line may wrap; the no-break spaces hold a word together.
bool endsWord(QChar c) { return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F); }

} // namespace

QString shortenedText(const QString &text, const TextLimits &limits)
{
    QString shown;
    int lines = 1;
    int chars = 0;
    int wordChars = 0;
    bool inCutWord = false;    // skipping the rest of a word cut short
    bool endsWithMark = false; // the last character shown is the mark of such a cut
    const auto cutHere = [&] { return endsWithMark ? shown : shown + kEllipsis; };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype next = i + 1; // never half a character or half of "\r\n"
        if (c.isHighSurrogate() && next < text.size() && text.at(next).isLowSurrogate())
            ++next;
        else if (c == u'\r' && next < text.size() && text.at(next) == u'\n')
            ++next;
        const qsizetype at = i;
        i = next;

        if (endsWord(c)) {
            wordChars = 0;
            inCutWord = false;
        } else if (inCutWord) {
            continue;
        } else if (wordChars == limits.wordChars) {
            if (chars == limits.chars)
                return cutHere();
            shown += kEllipsis;
            ++chars;
            inCutWord = true;
            endsWithMark = true;
            continue;
        } else {
            ++wordChars;
        }
        if (isLineBreak(c)) {
            if (lines == limits.lines)
                return cutHere();
            ++lines;
        }
        if (chars == limits.chars)
            return cutHere();
        shown += QStringView(text).sliced(at, next - at);
        ++chars;
        endsWithMark = false;
    }
    return shown;
}
