#pragma once

// Where the hidden book table BibleBooks keeps what the reading handlers read:
// row 0 is the header row, rows 1 to 66 the books in canonical order.
namespace BookTable {
constexpr int kBookCount = 66;
constexpr int kNameColumn = 0;  // "OT: Genesis" ... "NT: Revelation"
constexpr int kStartColumn = 3; // 0-based offset of the first character of the book's heading
constexpr int kStopColumn = 4;  // 0-based offset where the next book's heading begins
} // namespace BookTable
