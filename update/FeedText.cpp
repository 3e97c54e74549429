#include "update/FeedText.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The encoding named in an XML declaration at the start of the bytes, read as
// ASCII, in which the declaration itself is written; empty without one. Blanks
// before the declaration are forgiven, as a feed written by hand may have them.
QByteArray declaredEncoding(QByteArrayView content)
{
    const qsizetype end = content.indexOf('>');
    if (end < 0)
        return {};
    static const QRegularExpression declaration(QStringLiteral(
        R"(\A[ \t\r\n]*<\?xml[ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*(["'])[^"']*\1)"
        R"([ \t\r\n]+encoding[ \t\r\n]*=[ \t\r\n]*(["'])([A-Za-z][A-Za-z0-9._-]*)\2)"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(content.first(end + 1)));
    return match.hasMatch() ? match.captured(3).toLatin1() : QByteArray();
}

// Stateless, so that a character cut off at the end reads as a replacement
// character instead of vanishing; the byte-order mark is skipped before
// decoding, so a second one stays in the text as it does in every encoding.
constexpr QStringConverter::Flags kDecoding = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QStringDecoder feedDecoder(QByteArrayView content)
{
    if (const auto marked = QStringConverter::encodingForData(content, u'<'))
        return QStringDecoder(*marked, kDecoding);
    const QByteArray declared = declaredEncoding(content);
    if (declared.isEmpty())
        return QStringDecoder(QStringConverter::Utf8, kDecoding);
    // Qt's name for the user's own encoding means nothing in a file from the web.
    if (QStringConverter::encodingForName(declared.constData()) == QStringConverter::System)
        return QStringDecoder();
    return QStringDecoder(declared.constData(), kDecoding);
}

qsizetype byteOrderMarkLength(QByteArrayView content)
{
    switch (QStringConverter::encodingForData(content).value_or(QStringConverter::System)) {
    case QStringConverter::Utf8:
        return 3;
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 0;
    }
}

} // namespace

std::optional<QString> feedText(QByteArrayView content)
{
    QStringDecoder decoder = feedDecoder(content);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(content.sliced(byteOrderMarkLength(content))));
}
