/*
 * Copies the text unit by unit, dropping both directional-control ranges, and brackets what
 * remains between an opening isolate and its closing pop.
 */
#include "update/IsolatedText.h"

namespace {

const QChar kFirstStrongIsolate(0x2068);
const QChar kPopDirectionalIsolate(0x2069);

bool isDirectionalControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E)  // embeddings, overrides and their end
           || (u >= 0x2066 && u <= 0x2069); // isolates and their end
}

} // namespace

QString isolatedText(const QString &text)
{
    QString shown;
    // Room for the two marks added here; dropped controls only shrink the result.
    shown.reserve(text.size() + 2);
    shown += kFirstStrongIsolate;
    for (const QChar c : text)
        if (!isDirectionalControl(c))
            shown += c;
    shown += kPopDirectionalIsolate;
    return shown;
}
