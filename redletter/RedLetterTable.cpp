/*
 * Parses the colour table into rows kept in line order. The built-in table is parsed once and then
 * shared.
 */
#include "redletter/RedLetterTable.h"
#include "data/EmbeddedData.h"

#include <QList>

std::vector<RedLetterRow> parseRedLetterTable(const QByteArray &table)
{
    std::vector<RedLetterRow> rows;
    const QList<QByteArray> lines = table.split('\n');
    rows.reserve(size_t(lines.size()));
    for (const QByteArray &line : lines) {
        const QList<QByteArray> cells = line.trimmed().split('\t');
        // Blank lines and lines with another cell count are skipped. Any third cell other than
        // "red" counts as black.
        if (cells.size() != 3)
            continue;
        bool startOk = false;
        bool lengthOk = false;
        const RedLetterRow row{cells[0].toInt(&startOk), cells[1].toInt(&lengthOk), cells[2] == "red"};
        // A row whose start or length is not a number is dropped.
        if (startOk && lengthOk)
            rows.push_back(row);
    }
    return rows;
}

const std::vector<RedLetterRow> &redLetterTable()
{
    // The function-local static parses the embedded table on the first call only.
    static const std::vector<RedLetterRow> rows = parseRedLetterTable(embeddedRedLetterTable());
    return rows;
}
