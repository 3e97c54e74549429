/*
 * Tests the update feed's text handling with no network and no window. The areas covered are tag
 * building, taking an element's body out of raw text, turning feed bytes into text by byte-order
 * mark or XML declaration, reading the three feed elements, deciding whether a version makes a
 * feed, comparing a feed version with the installed one, and shortening texts for display. Most
 * checks are Qt data-driven: each `_data` slot adds named rows of inputs and expected results, and
 * its paired slot QFETCHes one row and compares. feedText yields an optional text that readFeed
 * then takes apart, so the rows test the two stages separately and together.
 */
#include "TestSupport.h"
#include "update/FeedText.h"
#include "update/ShortenedText.h"
#include "update/VersionFeed.h"

#include <QStringEncoder>

namespace {

// Writes a byte-order mark ahead of the encoded text, so a row can hand feedText each UTF form as
// a file saved with a mark would hold it; the rows without a mark slice it off again.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// The version feed's reader and the version comparison, on texts alone.
class UpdateFeedTest : public QObject
{
    Q_OBJECT
private slots:
    // Both tags are the bare name in brackets, with no attributes; that is why a start tag
    // carrying an attribute does not match in the rows below.
    void tagsAreTheNameInAngleBrackets()
    {
        QCOMPARE(startTag(QStringLiteral("Free")), QStringLiteral("<Free>"));
        QCOMPARE(endTag(QStringLiteral("Free")), QStringLiteral("</Free>"));
    }

    // The rows fix returnValue as a plain text search. The body runs from the end of the first
    // exact start tag to the first end tag after it, with nothing trimmed, decoded or parsed.
    // Wherever both tags cannot be found in that order, the result is an empty string.
    void returnValue_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        // Each row gives the source text, the element name to look for and the body expected back.
        QTest::newRow("the element alone") << "<Free>Yes</Free>" << "Free" << "Yes";
        QTest::newRow("first of two elements") << "<CurrentVersion>3.1.0</CurrentVersion><CurrentVersion>4.0.0</CurrentVersion>"
                                               << "CurrentVersion" << "3.1.0";
        QTest::newRow("text and other tags around") << "<?xml version=\"1.0\"?><feed> x <b>bold</b><Free>No</Free> tail</feed>"
                                                    << "Free" << "No";
        // Blanks and CR LF inside the body come back unchanged; trimming is left to the caller, as
        // readFeed's rows show for the version.
        QTest::newRow("blanks and line ends kept") << "<Description>\r\n  New psalms \n</Description>"
                                                   << "Description" << "\r\n  New psalms \n";
        // Nested elements are not parsed: the first end tag of the outer name closes it, so the
        // inner markup stays part of the body.
        QTest::newRow("other elements inside stay text") << "<Description>a <Free>Yes</Free> b</Description>"
                                                         << "Description" << "a <Free>Yes</Free> b";
        QTest::newRow("empty body") << "<Free></Free>" << "Free" << "";
        // Entities are returned as they stand, so `&lt;` is still four characters in the body.
        QTest::newRow("entities are not decoded") << "<Description>&lt;b&gt; &amp;</Description>" << "Description"
                                                  << "&lt;b&gt; &amp;";
        // The start tag is matched as the literal `<Free>`, so a tag with attributes never matches
        // and the element counts as missing.
        QTest::newRow("attributes make another tag") << "<Free kind=\"x\">Yes</Free>" << "Free" << "";
        QTest::newRow("tags are case-sensitive") << "<free>Yes</free>" << "Free" << "";
        QTest::newRow("missing element") << "<Description>x</Description>" << "Free" << "";
        // A start tag with no later end tag gives an empty body, not the rest of the text.
        QTest::newRow("missing end tag") << "<CurrentVersion>3.1.0" << "CurrentVersion" << "";
        QTest::newRow("end tag only before the start") << "</Free><Free>Yes" << "Free" << "";
        QTest::newRow("start tag at the very end") << "text<Free>" << "Free" << "";
        QTest::newRow("empty source") << "" << "Free" << "";
        // Characters beyond the basic plane take two UTF-16 units each; the row checks that one
        // before the tag does not throw off where the body starts and ends.
        QTest::newRow("characters beyond the basic plane") << "\U0001F4D6<Description>\U0001F54A dove</Description>"
                                                           << "Description" << "\U0001F54A dove";
    }
    // The free function is called with `::` because this slot has the same name and would hide it
    // inside the class.
    void returnValue()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, body);
        QCOMPARE(::returnValue(source, name), body);
    }

    // Each row gives raw feed bytes and the version, description and free flag readFeed should
    // find. Free counts only when its body is exactly `Yes`: other letter case, blanks or an empty
    // body all read as not free. The version is trimmed of blanks, tabs and line ends, while the
    // description keeps them.
    void readFeedTakesTheThreeElements_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("free");
        QTest::newRow("free") << QByteArray("<CurrentVersion>3.1.0</CurrentVersion><Description>Faster search</Description><Free>Yes</Free>")
                              << "3.1.0" << "Faster search" << true;
        QTest::newRow("Free No") << QByteArray("<Free>No</Free><CurrentVersion>4.0</CurrentVersion>") << "4.0" << "" << false;
        QTest::newRow("Free empty") << QByteArray("<Free></Free>") << "" << "" << false;
        QTest::newRow("Free lower case") << QByteArray("<Free>yes</Free>") << "" << "" << false;
        QTest::newRow("Free with blanks") << QByteArray("<Free> Yes</Free>") << "" << "" << false;
        QTest::newRow("UTF-8 description") << QByteArray("<Description>Psalm 23 \xE2\x80\x94 \xE2\x80\x9CThe Lord\xE2\x80\x9D</Description>")
                                           << "" << QString::fromUtf8("Psalm 23 \u2014 \u201CThe Lord\u201D") << false;
        // A page that is no feed still reads without error: every field comes back empty or false,
        // and whether that makes a feed is left to isVersionFeed.
        QTest::newRow("not a feed") << QByteArray("<html><body>404 Not Found</body></html>") << "" << "" << false;
        QTest::newRow("an indented version") << QByteArray("<feed>\n  <CurrentVersion>\n    3.1.0\n  </CurrentVersion>\n</feed>")
                                             << "3.1.0" << "" << false;
        // Only the outer whitespace is trimmed; the blank inside `3.1.0 beta` stays.
        QTest::newRow("tabs and CR LF around the version") << QByteArray("<CurrentVersion>\t3.1.0 beta\r\n</CurrentVersion>")
                                                          << "3.1.0 beta" << "" << false;
        QTest::newRow("blanks around the description stay")
            << QByteArray("<Description>\n  Faster\n</Description>") << "" << "\n  Faster\n" << false;
    }
    // No row here declares an unreadable encoding, so feedText must yield a text for each, and
    // readFeed then takes the fields from it.
    void readFeedTakesTheThreeElements()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        QFETCH(QString, description);
        QFETCH(bool, free);
        const std::optional<QString> text = feedText(content);
        QVERIFY(text);
        const VersionFeed feed = readFeed(*text);
        QCOMPARE(feed.version, version);
        QCOMPARE(feed.description, description);
        QCOMPARE(feed.free, free);
    }

    void malformedBytesStillRead()
    {
        // Bytes that are not UTF-8 are read with replacement characters, not dropped.
        const VersionFeed feed = readFeed(feedText(QByteArray("<Description>caf\xE9</Description><Free>Yes</Free>")).value());
        QCOMPARE(feed.description, QStringLiteral("caf\uFFFD"));
        QVERIFY(feed.free);
    }

    // The feed is read in the encoding it declares; `readable` is false where
    // it names one that cannot be read.
    void feedTextInTheDeclaredEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        // One text with a Latin-1 letter, punctuation from the basic plane and a character beyond
        // it, so each Unicode row tests multi-byte sequences and surrogate pairs together.
        const QString feed = QStringLiteral("<Description>Caf\u00E9 \u201C\U0001F54A\u201D</Description>");
        const QByteArray latin1Declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        // The expected text includes the declaration itself: feedText returns the whole document
        // decoded, not only what follows the declaration.
        const QString latin1Text = QString::fromLatin1(latin1Declared) + QStringLiteral("Caf\u00E9 na\u00EFve");

        QTest::newRow("no declaration: UTF-8") << feed.toUtf8() << true << feed;
        // Empty bytes still read, giving an empty text rather than no text.
        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("UTF-8 with a byte-order mark") << encoded(feed, QStringConverter::Utf8) << true << feed;
        QTest::newRow("UTF-16 LE with a byte-order mark") << encoded(feed, QStringConverter::Utf16LE) << true << feed;
        QTest::newRow("UTF-16 BE with a byte-order mark") << encoded(feed, QStringConverter::Utf16BE) << true << feed;
        QTest::newRow("UTF-32 LE with a byte-order mark") << encoded(feed, QStringConverter::Utf32LE) << true << feed;
        QTest::newRow("UTF-32 BE with a byte-order mark") << encoded(feed, QStringConverter::Utf32BE) << true << feed;
        // `sliced(2)` drops the two-byte mark; these rows expect UTF-16 without a mark to be
        // recognised anyway, in either byte order.
        QTest::newRow("UTF-16 LE without a mark") << encoded(feed, QStringConverter::Utf16LE).sliced(2) << true << feed;
        QTest::newRow("UTF-16 BE without a mark") << encoded(feed, QStringConverter::Utf16BE).sliced(2) << true << feed;
        // A UTF-8 sequence cut off at the end becomes one replacement character, not a failure.
        QTest::newRow("a character cut off at the end") << QByteArray("a\xC3") << true << QStringLiteral("a\uFFFD");
        // `chopped(1)` leaves `a` and half of `b`, so the odd trailing byte becomes one
        // replacement character.
        QTest::newRow("UTF-16 cut off in a character") << encoded(QStringLiteral("ab"), QStringConverter::Utf16LE).chopped(1)
                                                       << true << QStringLiteral("a\uFFFD");
        // Only the leading mark is consumed; a second U+FEFF after it is text and is kept.
        QTest::newRow("a second byte-order mark stays") << encoded(QStringLiteral("\uFEFFa"), QStringConverter::Utf16BE) << true
                                                        << QStringLiteral("\uFEFFa");
        QTest::newRow("ISO-8859-1 declared") << latin1Declared + "Caf\xE9 na\xEFve" << true << latin1Text;
        // This row and the next two expect the declaration to be found with either quote, any
        // letter case and alias names for the encoding, blanks around `=` and inside the
        // declaration, and blanks before `<?xml`.
        QTest::newRow("latin1 in single quotes, lower case")
            << QByteArray("<?xml version='1.0' encoding='latin1'?>\xE9") << true << QStringLiteral("<?xml version='1.0' encoding='latin1'?>\u00E9");
        QTest::newRow("blanks in the declaration, standalone after")
            << QByteArray("<?xml\n version = \"1.0\"\tencoding = \"ISO-8859-1\" standalone=\"yes\" ?>\xE9") << true
            << QStringLiteral("<?xml\n version = \"1.0\"\tencoding = \"ISO-8859-1\" standalone=\"yes\" ?>\u00E9");
        QTest::newRow("blanks before the declaration") << "\r\n " + latin1Declared + "Caf\xE9 na\xEFve" << true
                                                       << QStringLiteral("\r\n ") + latin1Text;
        QTest::newRow("windows-1252 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\x93\x80\x94") << true
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\u201C\u20AC\u201D");
        QTest::newRow("UTF-8 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xC3\xA9") << true
                                        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\u00E9");
        // A UTF-8 mark wins over the Latin-1 declaration, so the two-byte sequence after it gives
        // one é rather than two Latin-1 letters.
        QTest::newRow("a byte-order mark overrules the declaration")
            << "\xEF\xBB\xBF" + latin1Declared + "\xC3\xA9" << true << QString::fromLatin1(latin1Declared) + QStringLiteral("\u00E9");
        // An encoding counts only inside an `<?xml` declaration at the start; in this row and the
        // two after it UTF-8 applies, and the lone byte becomes U+FFFD.
        QTest::newRow("a declaration without encoding: UTF-8") << QByteArray("<?xml version=\"1.0\"?>\xE9") << true
                                                              << QStringLiteral("<?xml version=\"1.0\"?>\uFFFD");
        QTest::newRow("an encoding outside the declaration")
            << QByteArray("<?xml version=\"1.0\"?><feed encoding=\"ISO-8859-1\">\xE9") << true
            << QStringLiteral("<?xml version=\"1.0\"?><feed encoding=\"ISO-8859-1\">\uFFFD");
        QTest::newRow("a declaration after other text") << QByteArray("<feed>") + latin1Declared + "\xE9" << true
                                                        << QStringLiteral("<feed>") + QString::fromLatin1(latin1Declared) + QStringLiteral("\uFFFD");
        // A declared encoding that cannot be decoded yields no text at all, so the caller can tell
        // an unreadable feed from an empty one.
        QTest::newRow("an encoding nobody knows")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><CurrentVersion>3.1.0</CurrentVersion>")
            << false << QString();
        // `Locale` is a name Qt's converters accept for the system encoding; the row expects it
        // refused, so the reading never depends on the machine's settings.
        QTest::newRow("the user's locale") << QByteArray("<?xml version=\"1.0\" encoding=\"Locale\"?>") << false << QString();
    }
    void feedTextInTheDeclaredEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        // Qt may only offer windows-1252 through ICU; where that decoder is invalid, that row is
        // skipped rather than failed.
        if (QByteArrayView(QTest::currentDataTag()).startsWith("windows-1252") && !QStringDecoder("windows-1252").isValid())
            QSKIP("this Qt has no windows-1252 (Qt reads it through ICU)");
        const std::optional<QString> read = feedText(content);
        // Presence is compared first, so an unreadable row fails on that and never dereferences an
        // empty optional.
        QCOMPARE(read.has_value(), readable);
        if (read)
            QCOMPARE(*read, text);
    }

    // Only the first character decides. The rows expect an ASCII digit; a digit of another script,
    // a blank, markup or a direction control in first place all reject the feed, and anything may
    // follow a digit.
    void onlyAVersionStartingWithADigitMakesAFeed_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("isFeed");
        QTest::newRow("a version") << "3.1.0" << true;
        QTest::newRow("a single digit") << "4" << true;
        QTest::newRow("a digit, then anything") << "9 beta" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a letter first") << "v3.1.0" << false;
        QTest::newRow("a blank first") << " 3.1.0" << false;
        QTest::newRow("markup first") << "<b>3.1.0</b>" << false;
        QTest::newRow("a digit of another script") << "٣.1.0" << false;
        // The string begins with an invisible direction control ahead of the 3, which must not be
        // skipped over.
        QTest::newRow("a direction mark first") << "‮3.1.0" << false;
    }
    void onlyAVersionStartingWithADigitMakesAFeed()
    {
        QFETCH(QString, version);
        QFETCH(bool, isFeed);
        // Only the version is set; the other fields keep their defaults, since isVersionFeed is
        // judged on the version here.
        VersionFeed feed;
        feed.version = version;
        QCOMPARE(isVersionFeed(feed), isFeed);
    }

    // The rows fix how isInstalledVersion reads a version. It is split at dots and only the first
    // three fields are compared. Each field's leading decimal number is taken after blanks are
    // trimmed, and a missing or numberless field reads as 0. The result must equal the installed
    // triple: `3.0.0beta` gives 3, 0, 0 and matches, while `3.0.1b` gives 3, 0, 1 and does not.
    void versionComparison_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("installed");
        QTest::newRow("the installed version") << "3.0.0" << true;
        QTest::newRow("older major") << "2.0.0" << false;
        QTest::newRow("older bug") << "2.9.9" << false;
        QTest::newRow("newer minor") << "3.1.0" << false;
        QTest::newRow("newer bug") << "3.0.1" << false;
        // The comparison is equality only, so any difference, larger or smaller, means not
        // installed.
        QTest::newRow("bigger fields are not smaller") << "3.0.10" << false;
        QTest::newRow("a fourth field is not compared") << "3.0.0.9" << true;
        QTest::newRow("leading zeros") << "03.00.000" << true;
        QTest::newRow("blanks around the fields") << " 3 . 0 . 0\r\n" << true;
        QTest::newRow("missing fields read as 0") << "3" << true;
        QTest::newRow("missing fields against other numbers") << "3.1" << false;
        QTest::newRow("a field's leading number counts") << "3.0.0beta" << true;
        QTest::newRow("a letter after the number of a changed field") << "3.0.1b" << false;
        QTest::newRow("a field without a number reads as 0") << "3.x.0" << true;
        QTest::newRow("empty version") << "" << false;
        QTest::newRow("not a version at all") << "three" << false;
        // `3,1,0` holds no dot, so it is one field whose leading number is 3, and the two missing
        // fields read as 0.
        QTest::newRow("another separator leaves one field") << "3,1,0" << true;
        QTest::newRow("negative field") << "-3.0.0" << false;
    }
    void versionComparison()
    {
        QFETCH(QString, version);
        QFETCH(bool, installed);
        QCOMPARE(isInstalledVersion(version, 3, 0, 0), installed);
    }

    // Changes each installed number in turn, so a comparison that ignored any one of them would
    // fail a check; the last check needs the bug number compared even when the feed's is 0.
    void versionComparisonUsesEveryInstalledNumber()
    {
        QVERIFY(isInstalledVersion(QStringLiteral("1.2.3"), 1, 2, 3));
        QVERIFY(!isInstalledVersion(QStringLiteral("1.2.3"), 9, 2, 3));
        QVERIFY(!isInstalledVersion(QStringLiteral("1.2.3"), 1, 9, 3));
        QVERIFY(!isInstalledVersion(QStringLiteral("1.2.3"), 1, 2, 9));
        QVERIFY(!isInstalledVersion(QStringLiteral("0.0.0"), 0, 0, 1));
    }

    // Feed texts shown in the upgrade question, here at most 3 lines, 12
    // characters and words of 5: cut with an ellipsis, never inside a character.
    void shortenedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // U+2026 is a single character, so the mark takes one place in the shown text.
        const QString dots = QStringLiteral("\u2026");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("within the limits") << "3.1.0" << "3.1.0";
        QTest::newRow("exactly 12 characters") << "abc de fgh i" << "abc de fgh i";
        // Thirteen characters keep the first 12, and the mark replaces the 13th.
        QTest::newRow("13 characters") << "abc de fgh ij" << (QStringLiteral("abc de fgh i") + dots);
        // Some 300 × 1024 repeats of `ab `; the cut comes after the 12th character, the blank
        // following the fourth `ab`.
        QTest::newRow("900 KB of words") << QStringLiteral("ab ").repeated(300 * 1024) << (QStringLiteral("ab ab ab ab ") + dots);
        // The word limit of 5 keeps `abcde`, one mark stands for `fgh`, and ` ij` follows, giving
        // 5 + 1 + 3 = 9 characters.
        QTest::newRow("a long word keeps its start") << "abcdefgh ij" << (QStringLiteral("abcde") + dots + QStringLiteral(" ij"));
        QTest::newRow("a 900 KB word") << QString(900 * 1024, QLatin1Char('x')) << (QStringLiteral("xxxxx") + dots);
        // The no-break space does not end a word, so `ab`, the space and `cdef` make one word of
        // 7, cut to its first 5.
        QTest::newRow("a no-break space holds a word") << "ab\u00A0cdef" << (QStringLiteral("ab\u00A0cd") + dots);
        // A tab ends a word, so each `abcde` stays within the word limit; with the tab that is 11
        // characters.
        QTest::newRow("a tab ends a word") << "abcde\tabcde" << "abcde\tabcde";
        QTest::newRow("exactly 3 lines") << "a\nb\nc" << "a\nb\nc";
        // The trailing newline starts a fourth, empty line, so the text stops after `c` and the
        // mark replaces the rest.
        QTest::newRow("a trailing line end is a fourth line") << "a\nb\nc\n" << (QStringLiteral("a\nb\nc") + dots);
        // The first two newlines close lines one and two, the third line is empty, and the mark
        // stands where a fourth line would start.
        QTest::newRow("thousands of line ends") << QString(3000, QLatin1Char('\n')) << (QStringLiteral("\n\n") + dots);
        // CR LF is one line end, so three lines fit; a lone CR, U+2028, U+2029 and U+0085 each end
        // a line as well.
        QTest::newRow("CR LF is one line end") << "a\r\nb\r\nc" << "a\r\nb\r\nc";
        QTest::newRow("CR alone ends a line") << "a\rb\rc\rd" << (QStringLiteral("a\rb\rc") + dots);
        QTest::newRow("Unicode line separators") << "a\u2028b\u2029c\u0085d" << (QStringLiteral("a\u2028b\u2029c") + dots);
        // After `efghi` the word limit of 5 is met and the character limit too once the mark is
        // added; the row expects one mark, not one for each limit.
        QTest::newRow("one mark for a word cut at the last character") << "ab cd efghijk l" << (QStringLiteral("ab cd efghi") + dots);
        // The word is cut on the third line, and the fourth line goes under the same single mark.
        QTest::newRow("one mark for a word cut on the last line") << "a\nb\nabcdefgh\nz" << (QStringLiteral("a\nb\nabcde") + dots);
        // The dove is two UTF-16 units but counts as one character, so `abcd` and it make 5 and
        // nothing is cut.
        QTest::newRow("a character beyond the basic plane is one") << QStringLiteral("abcd\U0001F54A") << QStringLiteral("abcd\U0001F54A");
        // Two doves make a word of 6; the cut keeps `abcd` and the first whole dove, never one
        // unit of a pair.
        QTest::newRow("never half a character")
            << QStringLiteral("abcd\U0001F54A\U0001F54A") << (QStringLiteral("abcd\U0001F54A") + dots);
    }
    void shortenedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // `::` reaches the free function that this slot's name hides.
        QCOMPARE(::shortenedText(text, TextLimits{3, 12, 5}), shown);
    }
};

LUMENOR_TEST_MAIN(UpdateFeedTest)
#include "test_update_feed.moc"
