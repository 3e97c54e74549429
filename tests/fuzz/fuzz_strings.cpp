// The byte search that counting, Find Next and the jump are built on, against
// a plain reference: the same 1-based answer for every text, key and start.
#include "platform/Strings.h"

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
    return 0;
}
