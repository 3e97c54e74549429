#include "bookmarks/BookmarkFile.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hands out the lines of a buffer one by one; after the last line it has none.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QByteArrayView> next()
    {
        if (m_at >= m_bytes.size())
            return std::nullopt;
        qsizetype end = m_at;
        while (end < m_bytes.size() && m_bytes[end] != '\n' && m_bytes[end] != '\r')
            ++end;
        if (end == m_bytes.size()) {
            const QByteArrayView line = m_bytes.sliced(m_at);
            m_at = end;
            return line;
        }
        const QByteArrayView line = m_bytes.sliced(m_at, end - m_at);
        m_at = end + 1;
        if (m_bytes[end] == '\r' && m_at < m_bytes.size() && m_bytes[m_at] == '\n')
            ++m_at;
        return line;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

ProgramError fileError(const QString &what, const QString &path, const QString &reason)
{
    return ProgramError(QStringLiteral("IOException"),
                        QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), reason));
}

void saveBytes(const QString &path, const QByteArray &bytes, const QString &what)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(what, path, file.errorString());
    // The new file takes the old one's permissions; whatever those were, its
    // owner must be able to read back what is saved now, and save it again.
    if (!file.setPermissions(file.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fileError(what, path, reason);
    }
    // QSaveFile's commit does not notice a buffered write that fails (a full
    // disk): flushing first makes that failure ours, and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fileError(what, path, reason);
    }
    if (!file.commit())
        throw fileError(what, path, file.errorString());
}

// Opens `path` for reading only when it is an ordinary file: opening a pipe
// would wait for a writer without end, and a device could be read without end.
// The open itself does not wait, whatever lies at the path, and a terminal
// opened there never becomes the program's controlling terminal. Returns the
// size the file has when it is opened.
qint64 openOrdinaryFile(QFile &file, const QString &path, const QString &what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fileError(what, path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw fileError(what, path, QStringLiteral("it is not an ordinary file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw fileError(what, path, file.errorString());
    }
    return status.st_size;
}

ProgramError tooLargeError(const QString &what, const QString &path, qint64 size)
{
    return fileError(what, path,
                     QStringLiteral("at %1 bytes it is far larger than any such file this program writes")
                         .arg(QLocale(QLocale::English).toString(size)));
}

// The whole ordinary file at `path`, when it holds at most `largest` bytes.
// Its size decides before anything is read, and a file that grows while it is
// read is read no further than one byte beyond `largest`.
QByteArray readWholeFile(const QString &path, qint64 largest, const QString &what)
{
    QFile file;
    const qint64 size = openOrdinaryFile(file, path, what);
    if (size > largest)
        throw tooLargeError(what, path, size);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() <= largest) {
        const QByteArray part = file.read(std::min<qint64>(largest + 1 - bytes.size(), 1024 * 1024));
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (bytes.size() > largest)
        throw tooLargeError(what, path, std::max<qint64>(file.size(), bytes.size()));
    // A file read only in part must never be taken for the whole.
    if (file.error() != QFileDevice::NoError || !file.atEnd())
        throw fileError(what, path, file.errorString());
    return bytes;
}

bool isFileNameCharacter(QChar c)
{
    return c != u'/' && c != u'\\' && c != u':' && c.unicode() >= 0x20 && c.unicode() != 0x7f;
}

} // namespace

QString decodeText(QByteArrayView bytes)
{
    // Plain ASCII reads the same either way, and most lines are plain ASCII.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // The initial BOM is kept as a character: dropping it could make a name empty.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QList<BookmarkEntry> parseBookmarkList(QByteArrayView bytes)
{
    QList<BookmarkEntry> entries;
    LineReader lines(bytes);
    while (true) {
        const std::optional<QByteArrayView> name = lines.next();
        if (!name || name->isEmpty())
            break;
        const std::optional<QByteArrayView> position = lines.next();
        entries.append({decodeText(*name), position ? decodeText(*position) : QString()});
    }
    return entries;
}

QByteArray formatBookmarkList(const QList<BookmarkEntry> &entries)
{
    QByteArray bytes;
    for (const BookmarkEntry &entry : entries) {
        bytes += entry.name.toUtf8();
        bytes += '\n';
        bytes += entry.position.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

QList<BookmarkEntry> readBookmarkFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return parseBookmarkList(
        readWholeFile(path, kLargestBookmarkListBytes, QStringLiteral("The bookmark list could not be read from")));
}

void writeBookmarkFile(const QString &path, const QList<BookmarkEntry> &entries)
{
    saveBytes(path, formatBookmarkList(entries), QStringLiteral("The bookmark list could not be saved to"));
}

QString commentFilePath(const QString &folder, const QString &positionText)
{
    for (QChar c : positionText)
        if (!isFileNameCharacter(c))
            return {};
    return QDir(folder).filePath(positionText + QStringLiteral("1.txt"));
}

QString readCommentFile(const QString &path)
{
    return decodeText(readWholeFile(path, kLargestCommentBytes, QStringLiteral("The comment could not be read from")));
}

void writeCommentFile(const QString &path, const QString &comment)
{
    saveBytes(path, comment.toUtf8(), QStringLiteral("The comment could not be saved to"));
}
