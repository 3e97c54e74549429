// The bookmark list file can hold anything: whatever the reader keeps must be
// written back so that it reads the same again, and no position text may name
// a comment file outside the data folder.
#include "bookmarks/BookmarkFile.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<BookmarkEntry> entries = parseBookmarkList(bytes);
    if (parseBookmarkList(formatBookmarkList(entries)) != entries)
        abort();

    const QString folder = QStringLiteral("/data/Lumenor");
    for (const BookmarkEntry &entry : entries) {
        const QString path = commentFilePath(folder, entry.position);
        if (path.isEmpty())
            continue;
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(folder + QLatin1Char('/')) || clean.indexOf(QLatin1Char('/'), folder.size() + 1) >= 0)
            abort();
    }
    return 0;
}
