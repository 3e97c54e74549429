/*
 * Search, slice and conversion helpers with 1-based positions. Out-of-range starts and counts are
 * clipped instead of failing. Byte functions return views into the caller's data, which must
 * outlive them.
 */
#include "platform/Strings.h"

#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>

int findBytes(int start, QByteArrayView text, QByteArrayView key)
{
    // A start below 1 searches from the beginning. For example, "abcabc" with key "bc" and start 3
    // searches from offset 2, memmem hits offset 4, and 5 is returned.
    if (start < 1)
        start = 1;
    const qsizetype from = qsizetype(start) - 1;
    // An empty key, or one longer than what remains, finds nothing rather than matching at the
    // start.
    if (key.isEmpty() || from > text.size() || key.size() > text.size() - from)
        return 0;
    const void *hit = memmem(text.data() + from, size_t(text.size() - from), key.data(), size_t(key.size()));
    return hit ? int(static_cast<const char *>(hit) - text.data()) + 1 : 0;
}

int findChars(int start, const QString &text, const QString &key)
{
    if (start < 1)
        start = 1;
    // Positions here count UTF-16 units, not the characters charCount counts.
    if (key.isEmpty() || start > text.size())
        return 0;
    const qsizetype hit = text.indexOf(key, start - 1, Qt::CaseSensitive);
    return hit < 0 ? 0 : int(hit) + 1;
}

QByteArrayView leftBytes(QByteArrayView text, qsizetype count)
{
    return text.first(qBound<qsizetype>(0, count, text.size()));
}

QByteArrayView midBytes(QByteArrayView text, qsizetype start, qsizetype count)
{
    // A start of 0 or below reads as 1, and the count is cut at the text's end.
    const qsizetype from = qMax<qsizetype>(start, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, qMin(count, text.size() - from));
}

QString midChars(const QString &text, qsizetype start, qsizetype count)
{
    return text.mid(qMax<qsizetype>(start, 1) - 1, count);
}

int charCount(const QString &text)
{
    // Characters, not UTF-16 units: a character outside the basic plane counts once.
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString nthField(const QString &text, const QString &separator, int n)
{
    // With an empty separator the whole text is field 1 and every other field is empty; "a,b" with
    // "," and field 3 also gives empty.
    if (n < 1 || separator.isEmpty())
        return n == 1 && separator.isEmpty() ? text : QString();
    const QStringList fields = text.split(separator);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

QString intToText(qint64 value) { return QString::number(value); }

double textToNumber(const QString &text)
{
    // The leading number of the text after blanks; anything that is not a number reads as 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    // Only ASCII digits, with an optional sign and one point, are read, so " -12.5abc" gives -12.5
    // and ".5" gives 0.5.
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    if (end < t.size() && t[end] == u'.') {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
            ++end;
    }
    if (end == digitsFrom)
        return 0;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

int textToWholeNumber(const QString &text)
{
    // Truncation goes toward zero ("-3.9" gives -3), and values beyond int are pinned to its
    // limits.
    const double value = std::trunc(textToNumber(text));
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}
