#pragma once
#include <QByteArrayView>
#include <QString>

#include <optional>

// The feed's bytes as text, in the encoding it declares, looked for where an
// XML reader looks: a byte-order mark (UTF-8, UTF-16 or UTF-32), or a first
// "<" in UTF-16 or UTF-32 without one; else the encoding named in the XML
// declaration at the start; else UTF-8. The HTTP headers are not looked at. Bytes that are not
// valid in the encoding read as replacement characters. Nothing when the feed
// names an encoding this program cannot read: its text would be misread.
std::optional<QString> feedText(QByteArrayView content);
