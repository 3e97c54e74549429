// The version feed is outside input: reading any bytes must never crash; the
// text must read back unchanged when written out again in another encoding the
// feed can declare; and each element's body must be what a plain search of
// the text gives.
#include "update/FeedText.h"
#include "update/VersionFeed.h"

#include <QStringEncoder>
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

static bool readsBackAs(const QByteArray &content, const QString &text)
{
    const std::optional<QString> read = feedText(content);
    return read && *read == text;
}

static void checkEncodingsReadBack(const QString &text)
{
    if (!text.isValidUtf16())
        return;
    for (const auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // After a UTF-16 LE mark, a first character 0 would make the mark UTF-32's.
        if (encoding == QStringConverter::Utf16LE && text.startsWith(QChar(0)))
            continue;
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        if (!readsBackAs(encoder.encode(text), text))
            abort();
    }
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    bool latin1 = true;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1 && !readsBackAs(declaration.toLatin1() + text.toLatin1(), declaration + text))
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QString> decoded = feedText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!decoded)
        return 0;
    const QString &text = *decoded;
    checkEncodingsReadBack(text);

    const VersionFeed feed = readFeed(text);
    if (feed.version != referenceBody(text, QStringLiteral("CurrentVersion")).trimmed() ||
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
