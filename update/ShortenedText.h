#pragma once
#include <QString>

// How much of a text from the feed a message box shows.
struct TextLimits
{
    int lines;     // lines, counting every line end
    int chars;     // characters, each ellipsis included
    int wordChars; // characters of one word, the longest run without a blank
};

// The text cut to the limits: after the last line or character allowed the
// rest is left out, and a word longer than allowed keeps only its start; an
// ellipsis marks each cut. Text within the limits comes back unchanged. Only
// the shown part and the skipped rest of a long word are looked at, so a long
// text costs little more than a short one.
QString shortenedText(const QString &text, const TextLimits &limits);
