// The version feed is outside input: reading any bytes must never crash, and
// each element's body must be what a plain search of the text gives.
#include "update/VersionFeed.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

static QString referenceBody(const QString &text, const QString &name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype bodyStart = start + open.size();
    const qsizetype end = text.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), bodyStart);
    return end < 0 ? QString() : text.mid(bodyStart, end - bodyStart);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = feedText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const VersionFeed feed = readFeed(text);
    if (feed.version != referenceBody(text, QStringLiteral("CurrentVersion")) ||
        feed.description != referenceBody(text, QStringLiteral("Description")) ||
        feed.free != (referenceBody(text, QStringLiteral("Free")) == QStringLiteral("Yes")))
        abort();

    // A version written as three plain numbers is current exactly when they are 3, 0 and 0.
    const bool current = isInstalledVersion(feed.version, 3, 0, 0);
    const QStringList fields = feed.version.split(QLatin1Char('.'));
    bool plain = fields.size() == 3;
    for (const QString &field : fields)
        for (QChar c : field)
            plain = plain && c >= u'0' && c <= u'9' && field.size() < 9 && !field.isEmpty();
    if (plain && current != (fields[0].toInt() == 3 && fields[1].toInt() == 0 && fields[2].toInt() == 0))
        abort();
    return 0;
}
