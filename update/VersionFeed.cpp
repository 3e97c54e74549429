/*
 * Reads three element bodies from the feed by plain text search through returnValue, then tests
 * the version it read: whether it is a feed at all, and whether it matches the installed numbers.
 */
#include "update/VersionFeed.h"
#include "platform/Strings.h"

QString startTag(const QString &name) { return QStringLiteral("<") + name + QStringLiteral(">"); }

QString endTag(const QString &name) { return QStringLiteral("</") + name + QStringLiteral(">"); }

QString returnValue(const QString &source, const QString &name)
{
    const QString start = startTag(name);
    const int p = findChars(1, source, start);
    if (p == 0)
        return {};
    // With positions counted from 1, as the checks for 0 assume: for "<Free>Yes</Free>", p is 1,
    // the tag is 6 long, b is 7 and e is 10, so the 3 characters "Yes" come back.
    const int b = p + int(start.size());
    const int e = findChars(b, source, endTag(name));
    if (e == 0)
        return {};
    return midChars(source, b, e - b);
}

VersionFeed readFeed(const QString &text)
{
    VersionFeed feed;
    // An indented feed puts blanks and line ends around the version; the
    // comparison skips them too.
    feed.version = returnValue(text, QStringLiteral("CurrentVersion")).trimmed();
    feed.description = returnValue(text, QStringLiteral("Description"));
    feed.free = returnValue(text, QStringLiteral("Free")) == QStringLiteral("Yes");
    return feed;
}

bool isVersionFeed(const VersionFeed &feed)
{
    // Emptiness is checked first, since front() may not be called on an empty string.
    return !feed.version.isEmpty() && feed.version.front() >= u'0' && feed.version.front() <= u'9';
}

bool isInstalledVersion(const QString &version, int major, int minor, int bug)
{
    const int installed[] = {major, minor, bug};
    for (int field = 1; field <= 3; ++field)
        if (textToNumber(nthField(version, QStringLiteral("."), field)) != double(installed[field - 1]))
            return false;
    return true;
}
