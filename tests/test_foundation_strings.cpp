/*
 * Tests the string helpers, which count positions from 1 and answer 0 for not found. The byte
 * helpers return views that point into the caller's buffer, and findBytes also searches such a
 * bounded view. The number readers take the leading number of a text, and the whole-number form
 * clamps to the int range.
 */
#include "TestSupport.h"
#include "platform/Strings.h"

// The string functions with their 1-based positions, over views of the text.
class FoundationStringsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a 1-based start, text, key and expected position. A start below one acts as one,
    // so -3 finds "bc" at 2. A start past the end or a key longer than the rest gives 0.
    // Overlapping matches count, so "aa" from 2 in "aaaa" is found at 2. An empty key or empty
    // text gives 0, and \r bytes take positions like any other byte.
    void findBytesCountsFromOne_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("found");
        QTest::newRow("first") << 1 << QByteArray("abcabc") << QByteArray("abc") << 1;
        QTest::newRow("from the match itself") << 4 << QByteArray("abcabc") << QByteArray("abc") << 4;
        QTest::newRow("past the last match") << 5 << QByteArray("abcabc") << QByteArray("abc") << 0;
        QTest::newRow("start below one reads as one") << -3 << QByteArray("abcabc") << QByteArray("bc") << 2;
        QTest::newRow("start past the end") << 8 << QByteArray("abcabc") << QByteArray("c") << 0;
        QTest::newRow("key at the very end") << 1 << QByteArray("abcabc") << QByteArray("bc") << 2;
        QTest::newRow("key longer than the rest") << 5 << QByteArray("abcabc") << QByteArray("bca") << 0;
        // The lowercase "Lord" begins at position 18; the uppercase form at 5 must not match.
        QTest::newRow("case matters") << 1 << QByteArray("the LORD and the Lord") << QByteArray("Lord") << 18;
        QTest::newRow("overlapping") << 2 << QByteArray("aaaa") << QByteArray("aa") << 2;
        QTest::newRow("line ends are bytes too") << 1 << QByteArray("a\r\r1:1 ") << QByteArray("\r1:1") << 3;
        QTest::newRow("empty key") << 1 << QByteArray("abc") << QByteArray() << 0;
        QTest::newRow("empty text") << 1 << QByteArray() << QByteArray("a") << 0;
    }

    // Both search functions must agree on every row.
    void findBytesCountsFromOne()
    {
        QFETCH(int, start);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(int, found);
        QCOMPARE(findBytes(start, text, key), found);
        QCOMPARE(findBytesIn(start, text, key), found);
    }

    // The data pointers prove the views share the text's buffer. Position 81 is 1-based, so
    // midBytes starts at byte offset 80. A search inside the left view stops at its 206728th byte.
    // The full-text match shows the key starts 27 bytes past that boundary: its 1-based position
    // minus 1 is the 0-based offset.
    void byteViewsShareTheText()
    {
        const QByteArray text = bibleText();
        const QByteArrayView left = leftBytes(text, 206728);
        QCOMPARE(left.data(), text.constData());
        QCOMPARE(left.size(), 206728);
        const QByteArrayView heading = midBytes(text, 81, 40);
        QCOMPARE(heading.data(), text.constData() + 80);
        QCOMPARE(heading, QByteArrayView("The First Book of Moses:  Called Genesis"));
        // a search bounded by a left part stops at its end
        QCOMPARE(findBytes(1, leftBytes(text, 206728), "Exodus"), 0);
        QCOMPARE(findBytes(1, text, "Called Exodus") - 1, 206728 + 27);
    }

    // Counts that run past the text are cut off at its end. A left count of zero or below gives
    // nothing. A mid start of zero reads as one, so "mid 0 2" gives "Ge", and a start past the end
    // gives nothing.
    void byteParts_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("result");
        const QByteArray text("Genesis");
        QTest::newRow("left, some") << "left 3" << QByteArray("Gen");
        QTest::newRow("left, more than there is") << "left 99" << text;
        QTest::newRow("left, none") << "left 0" << QByteArray();
        QTest::newRow("left, negative") << "left -2" << QByteArray();
        QTest::newRow("mid, inside") << "mid 4 3" << QByteArray("esi");
        QTest::newRow("mid, to the end and past") << "mid 5 99" << QByteArray("sis");
        QTest::newRow("mid, start past the end") << "mid 9 2" << QByteArray();
        QTest::newRow("mid, start below one") << "mid 0 2" << QByteArray("Ge");
        QTest::newRow("mid, no length") << "mid 2 0" << QByteArray();
    }

    // Each call string is either "left n" or "mid start length", split at spaces, and its numbers
    // are read with toInt.
    void byteParts()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, result);
        const QByteArray text("Genesis");
        const QStringList parts = call.split(QLatin1Char(' '));
        const QByteArrayView part = parts[0] == QLatin1String("left")
                                        ? leftBytes(text, parts[1].toInt())
                                        : midBytes(text, parts[1].toInt(), parts[2].toInt());
        QCOMPARE(part.toByteArray(), result);
    }

    // findChars keeps the 1-based rule on characters. "</Free>" follows six plus three characters,
    // so it is found at 10. In the 13-character text no "c" appears from position 11 on. charCount
    // counts the surrogate pair of a character outside the basic plane as one, giving 3.
    void characterFunctions()
    {
        QCOMPARE(findChars(1, QStringLiteral("<Free>Yes</Free>"), QStringLiteral("</Free>")), 10);
        QCOMPARE(findChars(11, QStringLiteral("abcabcabc</a>"), QStringLiteral("c")), 0);
        QCOMPARE(findChars(0, QStringLiteral("abc"), QStringLiteral("a")), 1);
        QCOMPARE(findChars(1, QStringLiteral("abc"), QString()), 0);
        QCOMPARE(midChars(QStringLiteral("3.0.0"), 3, 1), QStringLiteral("0"));
        QCOMPARE(midChars(QStringLiteral("3.0.0"), 4, 99), QStringLiteral(".0"));
        QCOMPARE(charCount(QString()), 0);
        QCOMPARE(charCount(QStringLiteral("Lord")), 4);
        QCOMPARE(charCount(QString::fromUtf8("\xF0\x9D\x84\x9E a")), 3); // one character outside the basic plane
        QCOMPARE(intToText(126848), QStringLiteral("126848"));
        QCOMPARE(intToText(-3), QStringLiteral("-3"));
    }

    // Fields are numbered from 1 with "." between them. Zero or a number past the last field gives
    // an empty result, and so does an empty field between two separators. Text with no separator
    // is its own first field.
    void nthFieldCountsFromOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << "3.0.1" << 1 << "3";
        QTest::newRow("last") << "3.0.1" << 3 << "1";
        QTest::newRow("past the last") << "3.0.1" << 4 << "";
        QTest::newRow("zero") << "3.0.1" << 0 << "";
        QTest::newRow("empty field") << "3..1" << 2 << "";
        QTest::newRow("no separator") << "301" << 1 << "301";
    }

    void nthFieldCountsFromOne()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(nthField(text, QStringLiteral("."), n), field);
    }

    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number. Empty text, letters, or a sign or point on its own give 0.
    void textToNumberReadsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("whole") << "126848" << 126848.0;
        QTest::newRow("blanks around") << "  42 " << 42.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("negative") << "-7" << -7.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "Genesis" << 0.0;
        QTest::newRow("a sign alone") << "-" << 0.0;
        QTest::newRow("a point alone") << "." << 0.0;
    }

    void textToNumberReadsTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(textToNumber(text), number);
    }

    // Fractions are cut toward zero, so -12.9 gives -12. Values beyond int are clamped to its
    // largest or smallest value rather than wrapping.
    void wholeNumbersStayInRange()
    {
        QCOMPARE(textToWholeNumber(QStringLiteral("4332584")), 4332584);
        QCOMPARE(textToWholeNumber(QStringLiteral("-12.9")), -12);
        QCOMPARE(textToWholeNumber(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
        QCOMPARE(textToWholeNumber(QStringLiteral("-99999999999")), std::numeric_limits<int>::min());
    }
};

LUMENOR_TEST_MAIN(FoundationStringsTest)
#include "test_foundation_strings.moc"
