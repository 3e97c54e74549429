// The byte search that counting and Find Next are built on, and the jump's
// verse-marker search, each against a plain reference: the same 1-based
// answer for every text, key and start.
#include "platform/Strings.h"
#include "reading/VerseMarker.h"

#include <cstdint>
#include <cstdlib>

static int referenceFind(int start, QByteArrayView text, QByteArrayView key)
{
    if (key.isEmpty())
        return 0;
    for (qsizetype i = qMax(start, 1) - 1; i + key.size() <= text.size(); ++i)
        if (text.sliced(i, key.size()) == key)
            return int(i) + 1;
    return 0;
}

static int referenceCount(QByteArrayView text, QByteArrayView key)
{
    int hits = 0;
    for (qsizetype i = 0; !key.isEmpty() && i + key.size() <= text.size(); ++i)
        hits += text.sliced(i, key.size()) == key;
    return hits;
}

static int referenceMarker(int start, QByteArrayView text, int chapter, int verse)
{
    if (chapter < 1 || verse < 1)
        return 0;
    const QByteArray marker = QByteArray::number(chapter) + ':' + QByteArray::number(verse) + ' ';
    for (qsizetype i = qMax(start, 1) - 1; i + marker.size() <= text.size(); ++i) {
        const bool digitBefore = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        if (!digitBefore && text.sliced(i, marker.size()) == marker)
            return int(i) + 1;
    }
    return 0;
}

// Spells the input in the few characters that verse markers are made of, so
// that markers, and markers inside longer ones, turn up often.
static QByteArray markerAlphabet(QByteArrayView bytes)
{
    static constexpr char kAlphabet[] = "0123:  \rx1";
    QByteArray text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = kAlphabet[uint8_t(bytes[i]) % (sizeof kAlphabet - 1)];
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // First byte: key length; second: start; the rest split into key and text.
    const size_t keyLength = qMin<size_t>(data[0] % 8, size - 2);
    const int start = int(int8_t(data[1]));
    const QByteArrayView key(reinterpret_cast<const char *>(data + 2), qsizetype(keyLength));
    const QByteArrayView text(reinterpret_cast<const char *>(data + 2 + keyLength), qsizetype(size - 2 - keyLength));

    if (findBytes(start, text, key) != referenceFind(start, text, key))
        abort();

    // Counting as Find does: each search one byte after the previous hit's start.
    int hits = 0;
    for (int from = 1, p; (p = findBytesIn(from, text, key)) != 0; from = p + 1)
        ++hits;
    if (hits != referenceCount(text, key))
        abort();

    // The text again as a verse search: the chapter from the first byte, the
    // verse from the third (0 included), the start as above.
    const QByteArray markers = markerAlphabet(text);
    const int chapter = data[0] % 14;
    const int verse = data[2] % 14;
    if (findVerseMarker(start, markers, chapter, verse) != referenceMarker(start, markers, chapter, verse))
        abort();
    return 0;
}
