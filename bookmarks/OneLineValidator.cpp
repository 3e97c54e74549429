/*
 * Flattens a text field's contents to one line: each line-end character becomes a blank, and a
 * carriage return directly before a line feed is dropped so that the pair leaves a single blank.
 */
#include "bookmarks/OneLineValidator.h"

namespace {

bool isLineEnd(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f': case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

QValidator::State OneLineValidator::validate(QString &input, int &position) const
{
    QString oneLine;
    oneLine.reserve(input.size());
    int newPosition = position;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
            // For "a\r\nb" with the cursor at 4, the return at 1 is dropped and the cursor moves
            // to 3, after the b of "a b".
            if (i < position)
                --newPosition;
            continue; // the pair's line feed makes its one blank
        }
        oneLine += isLineEnd(c) ? QChar(u' ') : c;
    }
    input = oneLine;
    position = newPosition;
    return Acceptable;
}
