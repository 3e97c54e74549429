#pragma once
// What the benchmarks compare the reading area with: a QPlainTextEdit holding
// the same text in the same font, its every paragraph laid out.
#include <QFont>
#include <QPlainTextEdit>

// The reading area's font at a pixel size, without kerning or shaping.
QFont readerFont(int pixels);
// Lays out every paragraph of the edit, as exact display lines need; returns their count.
int layOutAll(QPlainTextEdit &edit);
// Colours the red-letter ranges through the edit's cursor.
void colourRedLetters(QPlainTextEdit &edit);
