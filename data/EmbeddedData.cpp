/*
 * Wraps the linked byte ranges, each bounded by begin and end symbols, as QByteArrays that
 * reference the bytes without copying them. fromRawData leaves the bytes unowned, and static
 * arrays outlive every view made of them.
 */
#include "data/EmbeddedData.h"

extern "C" {
extern const char lumenor_kjv_begin[], lumenor_kjv_end[];
extern const char lumenor_books_begin[], lumenor_books_end[];
extern const char lumenor_redletter_begin[], lumenor_redletter_end[];
}

static QByteArray view(const char *begin, const char *end)
{
    // The length is end minus begin; no terminating null is added.
    return QByteArray::fromRawData(begin, qsizetype(end - begin));
}

QByteArray embeddedBibleText() { return view(lumenor_kjv_begin, lumenor_kjv_end); }
QByteArray embeddedBookTable() { return view(lumenor_books_begin, lumenor_books_end); }
QByteArray embeddedRedLetterTable() { return view(lumenor_redletter_begin, lumenor_redletter_end); }
