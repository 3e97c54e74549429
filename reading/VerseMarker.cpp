/*
 * Finds a whole verse marker by building its key from the numbers and skipping hits that a digit
 * directly precedes.
 */
#include "reading/VerseMarker.h"
#include "platform/Strings.h"

#include <QByteArray>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

int findVerseMarker(int start, QByteArrayView text, int chapter, int verse)
{
    if (chapter < 1 || verse < 1)
        return 0;
    const QByteArray key = QByteArray::number(chapter) + ':' + QByteArray::number(verse) + ' ';
    for (int found = findBytes(start, text, key); found != 0; found = findBytes(found + 1, text, key)) {
        // Positions are 1-based: in "x 11:32 ", "1:32 " is found at 4, index 2 holds '1', so the
        // search moves on.
        if (found == 1 || !isDigit(text.at(found - 2)))
            return found;
    }
    return 0;
}
