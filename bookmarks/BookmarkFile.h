#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The bookmark list file and the comment files, apart from any window, so that
// the reader can be given any bytes.
//
// The list file holds two lines per bookmark, its name and its position text,
// written in UTF-8 with "\n" after every line. The reader also takes "\r\n"
// and a lone "\r" as line ends, so a name or position it returns never holds
// either and every bookmark it returns is written back as it was read.

struct BookmarkEntry
{
    QString name;
    QString position;
    bool operator==(const BookmarkEntry &) const = default;
};

// Reads bookmarks until the first empty name line or the end of `bytes`. A name
// line with no line after it gives an empty position.
QList<BookmarkEntry> parseBookmarkList(QByteArrayView bytes);
QByteArray formatBookmarkList(const QList<BookmarkEntry> &entries);

// A line or a comment as text: UTF-8 when the bytes are valid UTF-8, otherwise
// one character per byte (Latin-1), so that no byte is turned into a
// replacement character and nothing read is lost when it is written back.
QString decodeText(QByteArrayView bytes);

// The largest list file that is read. A bookmark is two lines: a name of at
// most 32,767 characters (under 96 KiB in UTF-8, though a typed name is a few
// dozen bytes) and a position of a few digits. This bound holds a million
// bookmarks of 250-byte names; a larger file is no list this program wrote,
// and reading it would hold up the start for minutes and take gigabytes.
constexpr qint64 kLargestBookmarkListBytes = 256 * 1024 * 1024;
// The largest comment file that is read: over ten times the whole Bible text,
// far beyond any comment typed or pasted into the comment field.
constexpr qint64 kLargestCommentBytes = 64 * 1024 * 1024;

// The bookmarks of the list file at `path`, read whole; none when the file is
// missing. Raises ProgramError when the file is there but cannot be read to
// its end, is larger than kLargestBookmarkListBytes (it is then not read at
// all), or is not an ordinary file (a folder, a pipe, a device), which is
// never opened in a way that could wait.
QList<BookmarkEntry> readBookmarkFile(const QString &path);
// Writes the list to a new file that then takes the old one's place, so a
// failed or interrupted save leaves the old list whole. The new file keeps the
// old one's permissions, with reading and writing for its owner added. Creates
// the folder when it is missing. Raises ProgramError when the list cannot be
// written.
void writeBookmarkFile(const QString &path, const QList<BookmarkEntry> &entries);

// The comment file of a position text inside `folder`: the text followed by
// "1.txt". Empty when the text cannot be part of a file name in that folder
// (a path separator, a drive colon or a control character), since a position
// text comes from the list file and must never reach a file elsewhere.
QString commentFilePath(const QString &folder, const QString &positionText);

// Reads a comment file whole. Raises ProgramError when it exists but cannot be
// read, is larger than kLargestCommentBytes or is not an ordinary file, as for
// the list.
QString readCommentFile(const QString &path);
// Stores a comment exactly as given, in UTF-8, in place of the old file
// (written anew, then moved over it, as for the list). Raises ProgramError
// when it cannot.
void writeCommentFile(const QString &path, const QString &comment);
