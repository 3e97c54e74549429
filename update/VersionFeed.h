#pragma once
#include <QString>

// Reading the version feed, once decoded (FeedText.h): a short text in which
// the bodies of three elements are found by plain text search. Nothing here is
// XML parsing: attributes, entities and nesting mean nothing, and only the
// version loses the blanks around it.

QString startTag(const QString &name);
QString endTag(const QString &name);

// The text between the first start tag of the element and the first end tag
// after it. An element that is missing, or whose end tag is missing, reads as
// empty text.
QString returnValue(const QString &source, const QString &name);

struct VersionFeed
{
    QString version;     // body of "CurrentVersion" without blanks or line ends around it
    QString description; // body of "Description", as written
    bool free = false;   // body of "Free" is exactly "Yes"
};

// True when the text read as the feed is one: its version starts with a digit.
// An error page, an empty reply or a reply cut before the version's end tag
// has none.
bool isVersionFeed(const VersionFeed &feed);

VersionFeed readFeed(const QString &text);

// True when the first three point-separated fields of the version, each read as
// a number (leading blanks skipped, the leading decimal number taken, no number
// read as 0), equal the installed numbers. There is no ordering: an older
// version is as different as a newer one.
bool isInstalledVersion(const QString &version, int major, int minor, int bug);
