/*
 * Checks the program's built-in data: the Bible text, the tab-separated book table and the
 * red-letter table. Each is first checked against a fixed size and SHA-256 hash, and then piece by
 * piece. books() repeats each book's name, start and stop offsets and heading lines, and the tests
 * hold both the text and the table to it. Headings must sit at their offsets, each range must meet
 * the next, and each stop in the table must equal the next start. Other tests pin the text's
 * character set, its front matter and end, three case-sensitive word counts and the colour runs of
 * the red-letter table. The last test checks that the main window shows this same text, uncopied,
 * and the same table.
 */
#include "TestSupport.h"
#include "data/EmbeddedData.h"
#include "mainwindow/Window1.h"
#include "platform/Strings.h"

#include <QCryptographicHash>
#include <QSet>

// The built-in Bible text, book table and red-letter table, checked byte for
// byte, and what the main window receives of them.
class FoundationDataTest : public QObject
{
    Q_OBJECT

    struct Book
    {
        // The name exactly as in the book table's first column.
        const char *name;
        // 0-based byte offset in the text where the book's heading block begins.
        int start;
        // The next book's start, or the size of the text for the last book.
        int stop;
        QList<QByteArray> heading; // the lines of the heading block
    };

    static const QList<Book> &books()
    {
        // Built once, on the first call, and shared by every test.
        static const QList<Book> all = {
            {"OT: Genesis", 80, 206728, {"The First Book of Moses:  Called Genesis"}},
            {"OT: Exodus", 206728, 383852, {"The Second Book of Moses:  Called Exodus"}},
            {"OT: Leviticus", 383852, 516092, {"The Third Book of Moses:  Called Leviticus"}},
            {"OT: Numbers", 516092, 699697, {"The Fourth Book of Moses:  Called Numbers"}},
            {"OT: Deuteronomy", 699697, 852021, {"The Fifth Book of Moses:  Called Deuteronomy"}},
            {"OT: Joshua", 852021, 956148, {"The Book of Joshua"}},
            {"OT: Judges", 956148, 1058648, {"The Book of Judges"}},
            {"OT: Ruth", 1058648, 1072140, {"The Book of Ruth"}},
            {"OT: I Samuel", 1072140, 1206609, {"The First Book of Samuel", "Otherwise Called:", "The First Book of the Kings"}},
            {"OT: II Samuel", 1206609, 1317430, {"The Second Book of Samuel", "Otherwise Called:", "The Second Book of the Kings"}},
            {"OT: I Kings", 1317430, 1449514, {"The First Book of the Kings", "Commonly Called:", "The Third Book of the Kings"}},
            {"OT: II Kings", 1449514, 1574832, {"The Second Book of Kings   ", "Commonly Called:", "The Fourth Book of the Kings"}},
            {"OT: I Chronicles", 1574832, 1691474, {"The First Book of the Chronicles"}},
            {"OT: II Chronicles", 1691474, 1835689, {"The Second Book of the Chronicles"}},
            {"OT: Ezra", 1835689, 1877652, {"Ezra"}},
            {"OT: Nehemiah", 1877652, 1937158, {"The Book of Nehemiah"}},
            {"OT: Esther", 1937158, 1968285, {"The Book of Esther"}},
            {"OT: Job", 1968285, 2069269, {"The Book of Job"}},
            {"OT: Psalms", 2069269, 2310167, {"The Book of Psalms"}},
            {"OT: Proverbs", 2310167, 2395914, {"The Proverbs"}},
            {"OT: Ecclesiastes", 2395914, 2425554, {"Ecclesiastes", "or", "The Preacher"}},
            {"OT: Solomon", 2425554, 2439890, {"The Song of Solomon"}},
            {"OT: Isaiah", 2439890, 2642031, {"The Book of the Prophet Isaiah"}},
            {"OT: Jeremiah", 2642031, 2874364, {"The Book of the Prophet Jeremiah"}},
            {"OT: Lamentations", 2874364, 2893354, {"The Lamentations of Jeremiah"}},
            {"OT: Ezekiel", 2893354, 3106750, {"The Book of the Prophet Ezekiel"}},
            {"OT: Daniel", 3106750, 3170718, {"The Book of Daniel"}},
            {"OT: Hosea", 3170718, 3198962, {"Hosea"}},
            {"OT: Joel", 3198962, 3210084, {"Joel"}},
            {"OT: Amos", 3210084, 3232717, {"Amos"}},
            {"OT: Obadiah", 3232717, 3236425, {"Obadiah"}},
            {"OT: Jonah", 3236425, 3243312, {"Jonah"}},
            {"OT: Micah", 3243312, 3260214, {"Micah"}},
            {"OT: Nahum", 3260214, 3267391, {"Nahum"}},
            {"OT: Habakkuk", 3267391, 3275634, {"Habakkuk"}},
            {"OT: Zephaniah", 3275634, 3284436, {"Zephaniah"}},
            {"OT: Haggai", 3284436, 3290380, {"Haggai"}},
            {"OT: Zechariah", 3290380, 3324531, {"Zechariah"}},
            {"OT: Malachi", 3324531, 3334073, {"Malachi"}},
            {"NT: Matthew", 3334073, 3465325, {"The Gospel According to Saint Matthew"}},
            {"NT: Mark", 3465325, 3548626, {"The Gospel According to Saint Mark"}},
            {"NT: Luke", 3548626, 3690521, {"The Gospel According to Saint Luke"}},
            {"NT: John", 3690521, 3794057, {"The Gospel According to Saint John"}},
            {"NT: Acts", 3794057, 3930188, {"The Acts of the Apostles"}},
            {"NT: Romans", 3930188, 3982992, {"The Epistle of Paul the Apostle to the Romans"}},
            {"NT: I Corinthians", 3982992, 4034632, {"The First Epistle of Paul the Apostle to the Corinthians"}},
            {"NT: II Corinthians", 4034632, 4068145, {"The Second Epistle of Paul the Apostle to the Corinthians"}},
            {"NT: Galatians", 4068145, 4085246, {"The Epistle of Paul the Apostle to the Galatians"}},
            {"NT: Ephesians", 4085246, 4102373, {"The Epistle of Paul the Apostle to the Ephesians"}},
            {"NT: Philippians", 4102373, 4114543, {"The Epistle of Paul the Apostle to the Philippians"}},
            {"NT: Colossians", 4114543, 4125900, {"The Epistle of Paul the Apostle to the Colossians"}},
            {"NT: I Thessalonians", 4125900, 4136091, {"The First Epistle of Paul the Apostle to the Thessalonians"}},
            {"NT: II Thessalonians", 4136091, 4141834, {"The Second Epistle of Paul the Apostle to the Thessalonians"}},
            {"NT: I Timothy", 4141834, 4155177, {"The First Epistle of Paul the Apostle to Timothy"}},
            {"NT: II Timothy", 4155177, 4164859, {"The Second Epistle of Paul the Apostle to Timothy"}},
            {"NT: Titus", 4164859, 4170264, {"The Epistle of Paul the Apostle to Titus"}},
            {"NT: Philemon", 4170264, 4172762, {"The Epistle of Paul the Apostle to Philemon"}},
            {"NT: Hebrews", 4172762, 4211765, {"The Epistle of Paul the Apostle to the Hebrews"}},
            {"NT: James", 4211765, 4224526, {"The General Epistle of James"}},
            {"NT: I Peter", 4224526, 4238565, {"The First Epistle General of Peter"}},
            {"NT: II Peter", 4238565, 4247620, {"The Second General Epistle of Peter"}},
            {"NT: I John", 4247620, 4260994, {"The First Epistle General of John"}},
            {"NT: II John", 4260994, 4262654, {"The Second Epistle General of John"}},
            {"NT: III John", 4262654, 4264358, {"The Third Epistle General of John"}},
            {"NT: Jude", 4264358, 4268048, {"The General Epistle of Jude"}},
            {"NT: Revelation", 4268048, 4332584, {"The Revelation of Saint John the Devine"}},
        };
        return all;
    }

    static QByteArray sha256(const QByteArray &bytes)
    {
        // Lowercase hex, matching the hashes written in the data rows.
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    static QList<QByteArrayList> bookRows()
    {
        QList<QByteArrayList> rows;
        // Rows end with "\r" and cells are split by "\t"; the table has no final "\r", which is
        // asserted below, so no empty row is added.
        for (const QByteArray &row : embeddedBookTable().split('\r'))
            rows.append(row.split('\t'));
        return rows;
    }

    // Heading lines are split by one empty line; Ecclesiastes gives "Ecclesiastes\r\ror\r\rThe
    // Preacher".
    static QByteArray headingBlock(const Book &book) { return book.heading.join("\r\r"); }

private slots:
    void cleanup() { destroyAllWindows(); }

    void embeddedFilesAreTheShippedOnes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("hash");
        QTest::newRow("Bible text") << embeddedBibleText() << 4332584
                                    << QByteArray("cf2d1a5095cd2595f0d594067e495a4490f55e280a6f15dbc6037b67e8234a89");
        QTest::newRow("book table") << embeddedBookTable() << 2169
                                    << QByteArray("5a4b76ed516c9aaaf810833739991e1c6cf7c5335a436bd3d680f3e674b9c8f1");
        QTest::newRow("red-letter table") << embeddedRedLetterTable() << 32429
                                          << QByteArray("4b81c28fd9b99acdd51c93ded3b0220d67d5fa346b8947ac409f7afb86a7f8c1");
    }

    void embeddedFilesAreTheShippedOnes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, size);
        QFETCH(QByteArray, hash);
        QCOMPARE(bytes.size(), size);
        // Size and hash together must match, so any changed byte fails.
        QCOMPARE(sha256(bytes), hash);
    }

    void textHoldsOnlyTheAllowedCharacters()
    {
        const QByteArray text = embeddedBibleText();
        QSet<char> seen;
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            // Every byte is either "\r" or printable ASCII.
            QVERIFY2(u == '\r' || (u >= 32 && u <= 126), qPrintable(QStringLiteral("byte %1").arg(u)));
            seen.insert(c);
        }
        // The expected set is space, "\r", digits, the listed punctuation, lowercase letters, and
        // uppercase letters except X. The set must match exactly, so a missing character fails as
        // surely as an extra one.
        QByteArray expected(" \r0123456789!'(),-.:;?abcdefghijklmnopqrstuvwxyz");
        for (char c = 'A'; c <= 'Z'; ++c)
            if (c != 'X')
                expected.append(c);
        QCOMPARE(seen, QSet<char>(expected.cbegin(), expected.cend()));
    }

    void textHasItsFrontMatterAndItsEnd()
    {
        const QByteArray text = embeddedBibleText();
        // The front matter takes exactly the first 80 bytes, which is where Genesis starts.
        QCOMPARE(text.left(80),
                 QByteArray("The King James Bible\r\rThe Old Testament of the King James Version of the Bible\r\r"));
        QCOMPARE(text.back(), ' ');
        const QByteArray tail = text.right(19);
        QVERIFY(tail.count('\r') + tail.count(' ') == 19);
        QCOMPARE(tail.count(' '), 10); // nine lines of blanks, the fourth with two
        const QByteArray lastVerse = "22:21 The grace of our Lord Jesus Christ be with you all. Amen.";
        // The last verse ends exactly 19 bytes before the end, so only the blank tail follows it.
        QCOMPARE(text.lastIndexOf(lastVerse) + lastVerse.size() + 19, text.size());
        // The verse appears only once, so that position is not a chance match earlier in the text.
        QCOMPARE(text.indexOf(lastVerse) , text.lastIndexOf(lastVerse));
        // the last verse marker of the text is 22:21
        qsizetype lastDigit = text.size() - 1;
        // Walks back from the last byte past every non-digit, ending on the last digit in the
        // text.
        while (!(text[lastDigit] >= '0' && text[lastDigit] <= '9'))
            --lastDigit;
        QCOMPARE(text.mid(lastDigit - 4, 5), QByteArray("22:21"));
    }

    void everyBookHeadingStandsAtItsOffset_data()
    {
        QTest::addColumn<int>("row");
        // One row per book, named after it, with the 1-based row number.
        for (int row = 1; row <= 66; ++row)
            QTest::newRow(books().at(row - 1).name) << row;
    }

    void everyBookHeadingStandsAtItsOffset()
    {
        QFETCH(int, row);
        const QByteArray text = embeddedBibleText();
        const Book &book = books().at(row - 1);
        const QByteArray block = headingBlock(book);
        // empty lines before the heading: four after a book, three before a few
        static const QSet<QByteArray> afterThree = {"OT: Ruth", "OT: Ezra", "OT: Nehemiah", "NT: Luke", "NT: John",
                                                    "NT: I Corinthians", "NT: II Corinthians", "NT: Ephesians"};
        // Line ends just before the heading: 2 for Genesis after the front matter, 3 for Matthew
        // after the New Testament title, 4 for the listed books and 5 for all others. For Exodus,
        // the 6 bytes ending at 206727 hold five "\r".
        const int lineEnds = row == 1 ? 2 : row == 40 ? 3 : afterThree.contains(book.name) ? 4 : 5;
        QCOMPARE(text.mid(book.start - lineEnds - 1, lineEnds + 1).count('\r'), lineEnds);
        // The byte before the run is not "\r", so the count is exact and not a lower bound.
        QVERIFY(text.at(book.start - lineEnds - 1) != '\r');
        QCOMPARE(text.mid(book.start, block.size()), block);
        // Three line ends and the first verse marker follow the heading block directly.
        QCOMPARE(text.mid(book.start + block.size(), 7), QByteArray("\r\r\r1:1 "));
        // The jump searches from the start read as a 1-based start: the first
        // "1:1" it meets is three characters after the heading block.
        QCOMPARE(findBytes(book.start, text, "1:1") - 1, book.start + block.size() + 3);
        // Each stop is the next book's start, and Revelation's stop is the size of the text, so
        // the ranges leave no gap.
        const int stop = row < 66 ? books().at(row).start : int(text.size());
        QCOMPARE(book.stop, stop);
    }

    void bookTableMatchesTheTextRule()
    {
        const QList<QByteArrayList> rows = bookRows();
        // A header row and then one row per book.
        QCOMPARE(rows.size(), 67);
        QCOMPARE(rows.at(0), QByteArrayList({"Book", "Start", "Stop", "Start Char", "Stop Char"}));
        for (int row = 1; row <= 66; ++row) {
            const QByteArrayList &cells = rows.at(row);
            const Book &book = books().at(row - 1);
            QCOMPARE(cells.size(), 5);
            QCOMPARE(cells.at(0), QByteArray(book.name));
            // The Start and Stop columns hold 0 in every book row; only the Char columns carry
            // offsets.
            QCOMPARE(cells.at(1), QByteArray("0"));
            QCOMPARE(cells.at(2), QByteArray("0"));
            QCOMPARE(cells.at(3).toInt(), book.start);
            QCOMPARE(cells.at(4).toInt(), book.stop);
            // rebuilding the stop column from the starts reproduces it
            const int next = row < 66 ? rows.at(row + 1).at(3).toInt() : int(embeddedBibleText().size());
            QCOMPARE(cells.at(4).toInt(), next);
        }
        // No "\r" after the last row, so splitting yields exactly 67 rows.
        QVERIFY(!embeddedBookTable().endsWith('\r'));
    }

    void rangesCoverTheTextWithoutGaps()
    {
        const QByteArray text = embeddedBibleText();
        // Byte 80 is the "T" that opens Genesis's heading.
        QCOMPARE(text.at(80), 'T');
        QCOMPARE(books().front().start, 80);
        QCOMPARE(books().back().stop, int(text.size()));
        // The +2 skips the two line ends in front of the title; a failed search gives -1 + 2 = 1,
        // which the next check rejects.
        const qsizetype ntTitle = text.indexOf("\r\rThe New Testament of the King James Bible\r\r") + 2;
        QVERIFY(ntTitle > 2);
        const Book &malachi = books().at(38);
        // The New Testament title falls inside Malachi's range, since Malachi ends only where
        // Matthew begins.
        QVERIFY(malachi.start < ntTitle && ntTitle < malachi.stop);
        const QByteArray title = "The New Testament of the King James Bible\r\r\r";
        // The title and its three line ends end exactly at Matthew's start.
        QCOMPARE(ntTitle, books().at(39).start - title.size());
    }

    void wordCountsAreByteExact_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("count");
        // The counts are case-sensitive, so the three spellings are counted apart.
        QTest::newRow("lord") << QByteArray("lord") << 291;
        QTest::newRow("Lord") << QByteArray("Lord") << 1066;
        QTest::newRow("LORD") << QByteArray("LORD") << 6652;
    }

    void wordCountsAreByteExact()
    {
        QFETCH(QByteArray, word);
        QFETCH(int, count);
        const QByteArray text = embeddedBibleText();
        int found = 0;
        // every occurrence, overlapping ones too, as the search counts them
        for (int from = 1, hit; (hit = findBytesIn(from, text, word)) != 0; from = hit + 1)
            ++found;
        QCOMPARE(found, count);
    }

    void redLetterTableHasItsRuns()
    {
        // Rows are split on "\n", and empty lines such as a final newline are dropped.
        const QList<QByteArray> lines = embeddedRedLetterTable().split('\n');
        QList<QByteArray> rows;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                rows.append(line);
        QCOMPARE(rows.size(), 2043);
        QByteArray runs;
        for (const QByteArray &row : rows) {
            const QByteArrayList cells = row.split('\t');
            QCOMPARE(cells.size(), 3);
            const char colour = cells.at(2) == "red" ? 'r' : cells.at(2) == "black" ? 'b' : '?';
            QVERIFY(colour != '?');
            // A letter is added only when the colour changes, so "rbr" means a run of red rows,
            // then black, then red again.
            if (runs.isEmpty() || runs.back() != colour)
                runs.append(colour);
            const qint64 start = cells.at(0).toLongLong();
            // Each row's start and start plus length fall inside the text.
            QVERIFY(start >= 0 && start + cells.at(1).toLongLong() <= embeddedBibleText().size());
        }
        QCOMPARE(runs, QByteArray("rbr"));
        // The last row starts at byte 3769286 of the text.
        QCOMPARE(rows.back().split('\t').at(0), QByteArray("3769286"));
    }

    void mainWindowReceivesTheTextAndTheTable()
    {
        Window1 *w = openMainWindow();
        const QByteArray text = embeddedBibleText();
        // The edit area shows the whole text byte for byte.
        QCOMPARE(w->EditField1()->Text(), text);
        // the area holds the linked-in bytes themselves, not a copy
        QCOMPARE(w->EditField1()->Text().constData(), text.constData());
        Listbox *table = w->BibleBooks();
        QCOMPARE(table->ListCount(), 67);
        // Same shape as the embedded table: a header row plus 66 books, five columns each.
        QCOMPARE(table->columnCount(), 5);
        const QList<QByteArrayList> rows = bookRows();
        for (int row = 0; row < 67; ++row)
            for (int column = 0; column < 5; ++column)
                QCOMPARE(table->Cell(row, column), QString::fromLatin1(rows.at(row).at(column)));
        // The last index is the final book row.
        QCOMPARE(table->LastIndex(), 66);
    }
};

LUMENOR_TEST_MAIN(FoundationDataTest)
#include "test_foundation_data.moc"
