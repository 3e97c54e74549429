#pragma once
#include <QByteArray>

// Views of the data linked into the program. The arrays point straight at the
// read-only bytes of the binary, so handing them around never copies them.
QByteArray embeddedBibleText();      // 4,332,584 bytes, carriage-return line ends
QByteArray embeddedBookTable();      // 67 rows by carriage return, 5 cells by tab
QByteArray embeddedRedLetterTable(); // start<TAB>length<TAB>red|black, one row a line
