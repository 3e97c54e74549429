#pragma once
#include <QByteArrayView>

// The 1-based position of the first whole verse marker "chapter:verse "
// at or after `start`, or 0 when there is none. A marker is whole when no
// digit stands before it, so "1:32" is never taken from inside "11:32".
// The key is written from the numbers, so it has no leading zeros; a
// chapter or verse below 1 finds nothing.
int findVerseMarker(int start, QByteArrayView text, int chapter, int verse);
