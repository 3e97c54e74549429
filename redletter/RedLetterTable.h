#pragma once
#include <QByteArray>
#include <vector>

// One range of the Bible text and the colour it gets: the words of Jesus red,
// verse labels and other speakers' words inside them back to black.
struct RedLetterRow
{
    int start = 0; // 0-based offset
    int length = 0;
    bool red = false;
};

// The rows of a table in its text form, one "start<TAB>length<TAB>red|black" a line, in order.
std::vector<RedLetterRow> parseRedLetterTable(const QByteArray &table);
// The built-in table.
const std::vector<RedLetterRow> &redLetterTable();
