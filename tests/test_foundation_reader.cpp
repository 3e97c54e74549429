/*
 * Tests the read-only reading area (the ReaderTextArea reached as Window1's EditField1) by driving
 * it with real Qt events and checking the results against Qt's own layout and line-breaking
 * classes. qtLineStarts runs QTextLayout over one paragraph to get a reference wrap.
 * compareParagraph maps each of Qt's line starts through the area's LineNumAtCharPos and reports
 * the first disagreement. advanceOf and pointAt turn character offsets into viewport pixels for
 * the mouse tests, assuming 14-pixel text with kerning and shaping off. Tests either open the main
 * window (shownWindow when focus, keys or painting matter) or build a stand-alone area with
 * makeArea, and cleanup tears the windows down after every test function. Counts such as 126915
 * lines and 11 visible lines hold only at the design size of 330 by 180 with 14-pixel text.
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

// The reading area EditField1: its display lines against Qt's own text layout,
// scroll positions, line numbers, colour runs, selection, copy, mouse and keys.
class FoundationReaderTest : public QObject
{
    Q_OBJECT

    // The blank space the area keeps between its frame and the text.
    static constexpr int kLeftMargin = 4;
    static constexpr int kTopMargin = 1;
    // Horizontal pixels taken from the wrap width besides the scroll bar; at the design size the
    // contents width less the bar's hint is 314, and 314 - 7 gives the 307 the first test expects.
    static constexpr int kMarginsAcross = 7;

    // Kerning off and PreferNoShaping make each character's advance independent of its neighbours,
    // so advanceOf's sum of single-character advances matches where the area draws them.
    static QFont readerFont(int pixels, bool bold = false)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setKerning(false);
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    }

    // The width the area's text is wrapped to: the contents rectangle less the scroll bar's hinted
    // width and the margins, which is 307 at 330 by 180.
    static int wrapWidthOf(const ReaderTextArea *area)
    {
        return area->contentsRect().width() - area->verticalScrollBar()->sizeHint().width() - kMarginsAcross;
    }

    // Where Qt's word wrap starts the display lines of one paragraph.
    static QList<int> qtLineStarts(const QString &paragraph, const QFont &font, int width,
                                   const QList<QTextLayout::FormatRange> &formats = {})
    {
        // Each paragraph gets its own layout with the reader font, so Qt's line starts come out as
        // offsets inside the paragraph.
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // WrapAtWordBoundaryOrAnywhere breaks at word boundaries but splits a word that is wider
        // than the line, as the 50- and 30-pixel rows need.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        // Bold ranges widen their glyphs, which can move Qt's breaks; an empty list lays the
        // paragraph out in plain weight.
        layout.setFormats(formats);
        layout.beginLayout();
        QList<int> starts;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Every line gets the full width; textStart is recorded before the next createLine so
            // the list follows line order.
            line.setLineWidth(width);
            starts.append(line.textStart());
        }
        layout.endLayout();
        return starts;
    }

    // Empty when the area wraps the paragraph from `start` exactly as Qt does.
    static QString compareParagraph(const ReaderTextArea *area, qsizetype start, const QFont &font, int width,
                                    const QList<QTextLayout::FormatRange> &formats = {})
    {
        const QByteArray &text = area->Text();
        // Paragraphs are separated by single carriage-return bytes; the last paragraph has none
        // and runs to the end of the text.
        qsizetype end = text.indexOf('\r', start);
        if (end < 0)
            end = text.size();
        // fromLatin1 makes one QChar per byte, so Qt's offsets are byte offsets into the area's
        // text.
        const QList<int> qtStarts = qtLineStarts(QString::fromLatin1(text.mid(start, end - start)), font, width, formats);
        const int first = area->LineNumAtCharPos(int(start));
        const int next = end < text.size() ? area->LineNumAtCharPos(int(end + 1)) : area->lineCount();
        QString problem;
        // Counts are compared first; the per-line check only runs while no problem has been found.
        if (next - first != qtStarts.size())
            problem = QStringLiteral("%1 lines, Qt %2").arg(next - first).arg(qtStarts.size());
        for (int i = 0; problem.isEmpty() && i < qtStarts.size(); ++i) {
            const int at = int(start) + qtStarts[i];
            // A Qt line start must fall on line first + i and the byte before it on the line
            // above, so the area breaks exactly there and not one byte earlier or later.
            if (area->LineNumAtCharPos(at) != first + i || (i > 0 && area->LineNumAtCharPos(at - 1) != first + i - 1))
                problem = QStringLiteral("Qt starts line %1 at %2").arg(i).arg(qtStarts[i]);
        }
        // Empty means the paragraph matches; otherwise the message quotes up to 50 bytes of the
        // paragraph to locate it.
        return problem.isEmpty() ? problem
                                 : QStringLiteral("paragraph at %1 (%2): %3").arg(start).arg(QString::fromLatin1(text.mid(start, 50)), problem);
    }

    static QList<qsizetype> paragraphStarts(const QByteArray &text)
    {
        // The first paragraph starts at 0 and each carriage return starts one more at the byte
        // after it, so n separators give n + 1 starts.
        QList<qsizetype> starts{0};
        for (qsizetype i = text.indexOf('\r'); i >= 0; i = text.indexOf('\r', i + 1))
            starts.append(i + 1);
        return starts;
    }

    // A stand-alone area of a given size and text size, holding the whole text.
    static std::unique_ptr<ReaderTextArea> makeArea(int width, double textSize, const QByteArray &text = bibleText())
    {
        // The height of 180 equals the design height, so rows built with makeArea differ from the
        // main window only in width and text size.
        auto area = std::make_unique<ReaderTextArea>();
        area->setFontFamily(QStringLiteral("Liberation Sans"));
        area->setTextSize(textSize);
        area->resize(width, 180);
        area->setText(text);
        return area;
    }

    // Sums per-character advances; with kerning and shaping off this is the x position, from the
    // start of the text, of the character that follows the prefix.
    static qreal advanceOf(const QByteArray &prefix, int pixels = 14)
    {
        const QFontMetricsF metrics(readerFont(pixels));
        qreal x = 0;
        for (char c : prefix)
            x += metrics.horizontalAdvance(QLatin1Char(c));
        return x;
    }

    // A point in the area's viewport on the display line `row` (0 is the top
    // line) at `x` pixels from the start of the text.
    static QPoint pointAt(int row, qreal x)
    {
        // The y is the middle of the row, below the top margin. Example with a line spacing of 16:
        // row 2 gives 1 + 32 + 8 = 41.
        const int lineHeight = QFontMetrics(readerFont(14)).lineSpacing();
        return QPoint(qRound(kLeftMargin + x), kTopMargin + row * lineHeight + lineHeight / 2);
    }

    static Window1 *shownWindow()
    {
        // The window must be shown and active before key and mouse events reach it; a failed
        // activation only warns, and the test's own checks then fail.
        Window1 *w = openMainWindow();
        w->Show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("main window did not become active");
        // Focus goes to the reading area so key clicks land in it and its selection is painted.
        w->EditField1()->SetFocus();
        return w;
    }

    // Drags the scroll bar's slider with the mouse to below the bar's end.
    static void dragSliderToTheBottom(QScrollBar *bar)
    {
        // The option mirrors the bar's range, position and steps so that the style reports the
        // slider handle where the bar really draws it.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.subControls = QStyle::SC_All;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        // Pressing the centre of the handle grabs the slider rather than paging the track.
        const QPoint handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
        // 40 pixels past the bar's bottom edge, beyond the track's end, so the slider is pushed to
        // its maximum.
        const QPoint below(handle.x(), bar->height() + 40);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle);
        QTest::mouseMove(bar, below);
        // Proves the press grabbed the handle; a press on the track would not set the slider down.
        QVERIFY(bar->isSliderDown());
        QTest::mouseRelease(bar, Qt::LeftButton, {}, below);
        QVERIFY(!bar->isSliderDown());
    }

    static void turnWheelDown(ReaderTextArea *area)
    {
        const QPoint at(20, 20);
        // One wheel notch: an angle delta of 120, negative in y, which scrolls down.
        QWheelEvent down(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Sent straight to the viewport, which is where the area receives wheel events.
        QApplication::sendEvent(area->viewport(), &down);
    }

    // Counts the pixels for which `wanted` holds; a null rectangle means the whole image, and both
    // edges of `within` are included.
    static int pixelsOf(const QImage &image, const std::function<bool(QRgb)> &wanted, QRect within = {})
    {
        if (within.isNull())
            within = image.rect();
        int count = 0;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                count += wanted(image.pixel(x, y)) ? 1 : 0;
        return count;
    }

private slots:
    // QtTest runs this after each test function, so every test starts from a freshly opened
    // window.
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    // The loose bound of 0.1 percent (126 lines) fails first with the actual count printed when
    // wrapping is far off; the exact count is checked only after every paragraph agrees with Qt.
    void designSizeWrapsTheWholeTextLikeQt()
    {
        ReaderTextArea *area = openMainWindow()->EditField1();
        QCOMPARE(area->size(), QSize(330, 180));
        // 330 less the scroll bar's hint and the margins; all later expectations at the design
        // size depend on this width.
        QCOMPARE(wrapWidthOf(area), 307);
        QVERIFY2(qAbs(area->lineCount() - 126846) <= 126846 / 1000,
                 qPrintable(QString::number(area->lineCount())));
        // 11 whole rows of 14-pixel text fit in the 180-pixel height.
        QCOMPARE(area->visibleLineCount(), 11);
        const QFont font = readerFont(14);
        int qtLines = 0;
        for (qsizetype start : paragraphStarts(area->Text())) {
            const QString problem = compareParagraph(area, start, font, 307);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            ++qtLines;
        }
        Q_UNUSED(qtLines);
        QCOMPARE(area->lineCount(), 126915);
    }

    void otherSizesWrapLikeQt_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("textSize");
        // Widths and text sizes spread from 30 to 1900 pixels; the last two rows are narrow enough
        // to force breaks inside words.
        QTest::newRow("narrow") << 120 << 14;
        QTest::newRow("wide") << 700 << 14;
        QTest::newRow("maximized") << 1900 << 37;
        QTest::newRow("large text") << 330 << 24;
        QTest::newRow("small text") << 330 << 9;
        QTest::newRow("words broken anywhere") << 50 << 14;
        QTest::newRow("one character a line") << 30 << 30;
    }

    void otherSizesWrapLikeQt()
    {
        QFETCH(int, width);
        QFETCH(int, textSize);
        const auto area = makeArea(width, textSize);
        const QFont font = readerFont(textSize);
        const QList<qsizetype> starts = paragraphStarts(area->Text());
        // Every 41st paragraph, and the ones with hyphens, questions and numbers in a line.
        QList<qsizetype> sample;
        // Every 41st paragraph keeps the run short while still covering the whole text.
        for (qsizetype i = 0; i < starts.size(); i += 41)
            sample.append(starts[i]);
        // Each string must occur in the text; lastIndexOf('\r') + 1 gives the start of its
        // paragraph, and 0 when no carriage return precedes it.
        for (const char *inside : {"two-edged", "naked? Hast", "LORD: 19:19", "threshingfloor", "Mahershalalhashbaz"}) {
            const qsizetype at = area->Text().indexOf(inside);
            QVERIFY(at >= 0);
            sample.append(area->Text().lastIndexOf('\r', at) + 1);
        }
        for (qsizetype start : sample) {
            const QString problem = compareParagraph(area.get(), start, font, wrapWidthOf(area.get()));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    void boldCharactersWrapLikeQt()
    {
        // 30000 bytes from offset 80, enough for many paragraphs while the per-character scan
        // below stays quick.
        const QByteArray text = bibleText().mid(80, 30000);
        const auto area = makeArea(200, 14, text);
        QList<QTextLayout::FormatRange> bold;
        // A fixed seed makes the same 150 bold runs every time, so a failure can be reproduced.
        QRandomGenerator random(7);
        for (int i = 0; i < 150; ++i) {
            // Starts stop 300 bytes short of the end, so a start plus a length under 120 stays
            // inside the text.
            const int from = random.bounded(int(text.size()) - 300);
            const int length = random.bounded(1, 120);
            // Bold is applied through the selection, as a user would apply it.
            area->setSelStart(from);
            area->setSelLength(length);
            area->setSelBold(true);
        }
        const QFont font = readerFont(14);
        for (qsizetype start : paragraphStarts(text)) {
            qsizetype end = text.indexOf('\r', start);
            if (end < 0)
                end = text.size();
            QList<QTextLayout::FormatRange> formats;
            // Rebuilds the paragraph's bold runs from boldAt, one byte at a time, as ranges
            // relative to the paragraph start.
            for (qsizetype k = start; k < end; ++k) {
                if (!area->boldAt(int(k)))
                    continue;
                // A bold byte right after the last range extends it. Example: bold at paragraph
                // offsets 3, 4 and 5 gives one range with start 3 and length 3.
                if (!formats.isEmpty() && formats.back().start + formats.back().length == k - start) {
                    ++formats.back().length;
                } else {
                    QTextLayout::FormatRange range;
                    range.start = int(k - start);
                    range.length = 1;
                    range.format.setFontWeight(QFont::Bold);
                    formats.append(range);
                }
            }
            const QString problem = compareParagraph(area.get(), start, font, wrapWidthOf(area.get()), formats);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    void wordsEndWhereQtsLineBreakerAllowsABreak()
    {
        // every pair of printable characters between letters
        for (int a = 33; a < 127; ++a) {
            // Every pair of printable ASCII characters (33 to 126, no space) between two letters:
            // 94 by 94 pairs, each asked whether a break may fall between them at position 2.
            for (int b = 33; b < 127; ++b) {
                const QByteArray text = QByteArray("x") + char(a) + char(b) + "x";
                QTextBoundaryFinder finder(QTextBoundaryFinder::Line, QString::fromLatin1(text));
                finder.setPosition(2);
                // isBreakOpportunity must agree with Qt's line boundary finder in both directions,
                // allowing and forbidding.
                QVERIFY2(isBreakOpportunity(text.constData(), 0, 2) == finder.isAtBoundary(), text.constData());
            }
        }
        // numbers, and a number that opens the paragraph
        for (const char *text : {"a 12:34 b", "1:20 And", "12:34 b", "1:2:3 b", "(1:2 b", "x1:2 b", "1,000 b", ":1 b",
                                 "the Lord:1 b", "and Beer-sheba", "eat? 3:12 And"}) {
            const QString paragraph = QString::fromLatin1(text);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
            // Positions next to a space are skipped, leaving only breaks inside tokens such as
            // "12:34", "1,000" and "Beer-sheba".
            for (int at = 1; at < paragraph.size(); ++at) {
                if (text[at - 1] == ' ' || text[at] == ' ')
                    continue;
                finder.setPosition(at);
                QVERIFY2(isBreakOpportunity(text, 0, at) == finder.isAtBoundary(),
                         qPrintable(QStringLiteral("%1 at %2").arg(paragraph).arg(at)));
            }
        }
    }

    void lineNumbersRunWithTheTextOverTheWholeText()
    {
        ReaderTextArea *area = openMainWindow()->EditField1();
        const QByteArray &text = area->Text();
        int previous = area->LineNumAtCharPos(0);
        QCOMPARE(previous, 0);
        int steps = 0;
        // k runs to text.size() inclusive, the position just after the last byte.
        for (int k = 1; k <= text.size(); ++k) {
            const int line = area->LineNumAtCharPos(k);
            if (line != previous) {
                // a display line starts after a line end, after a blank or inside a word
                // only where Qt's line breaker allows it
                QVERIFY2(line == previous + 1, qPrintable(QString::number(k)));
                // Each step may only raise the line by one, so no line number is skipped.
                ++steps;
                previous = line;
            } else if (text.at(k - 1) == '\r') {
                QFAIL(qPrintable(QStringLiteral("no new line after the line end at %1").arg(k - 1)));
            }
        }
        // One step per line boundary proves that the steps and lineCount agree.
        QCOMPARE(steps, area->lineCount() - 1);
        // Offsets before the start or past the end clamp to the first or last line.
        QCOMPARE(area->LineNumAtCharPos(-10), 0);
        QCOMPARE(area->LineNumAtCharPos(int(text.size()) + 10), area->lineCount() - 1);
        // through the meta-object, as the other handlers' tests reach it
        int viaInvoke = -1;
        // invokeMethod returns true only when LineNumAtCharPos is known to the meta-object under
        // that name.
        QVERIFY(QMetaObject::invokeMethod(area, "LineNumAtCharPos", Q_RETURN_ARG(int, viaInvoke), Q_ARG(int, 80)));
        QCOMPARE(viaInvoke, area->LineNumAtCharPos(80));
        QCOMPARE(viaInvoke, 5); // the title line of the Old Testament takes two lines
    }

    void scrollPositionIsSetAndReadBack_data()
    {
        QTest::addColumn<int>("requested");
        // The sentinel is replaced in the test, since the last line depends on the loaded text.
        QTest::addColumn<int>("expected"); // -1: the last line
        QTest::newRow("first line") << 0 << 0;
        QTest::newRow("second line") << 1 << 1;
        QTest::newRow("middle") << 63457 << 63457;
        QTest::newRow("negative shows the first line") << -5 << 0;
        // The int limits check that clamping copes with the extremes without overflow.
        QTest::newRow("most negative") << std::numeric_limits<int>::min() << 0;
        QTest::newRow("last line") << 126914 << -1;
        QTest::newRow("the line step bound") << 126848 << 126848;
        QTest::newRow("one past the end shows the last line") << 126915 << -1;
        QTest::newRow("far past the end") << std::numeric_limits<int>::max() << -1;
    }

    void scrollPositionIsSetAndReadBack()
    {
        QFETCH(int, requested);
        QFETCH(int, expected);
        ReaderTextArea *area = openMainWindow()->EditField1();
        // -1 becomes the index of the last line.
        if (expected < 0)
            expected = area->lineCount() - 1;
        // 777 differs from every expected value, so a set that was ignored would fail the
        // compares.
        area->setScrollPosition(777);
        // setProperty returns true only for a declared property, so this also proves
        // ScrollPosition is a writable Q_PROPERTY.
        QVERIFY(area->setProperty("ScrollPosition", requested));
        QCOMPARE(area->property("ScrollPosition").toInt(), expected);
        QCOMPARE(area->ScrollPosition(), expected);
        QCOMPARE(area->verticalScrollBar()->value(), expected);
        // The bar ends with the last line at the bottom of a full area, or at a top line set further down.
        QCOMPARE(area->verticalScrollBar()->maximum(), qMax(area->lineCount() - area->visibleLineCount(), expected));
    }

    void theScrollPositionLineIsTheTopLine_data()
    {
        QTest::addColumn<QByteArray>("lineText");
        QTest::newRow("Genesis 1:1") << QByteArray("1:1 In the beginning God created");
        QTest::newRow("Revelation heading") << QByteArray("The Revelation of Saint John the Devine");
        QTest::newRow("a wrapped line inside a verse") << QByteArray("Hast thou eaten of the tree");
    }

    void theScrollPositionLineIsTheTopLine()
    {
        QFETCH(QByteArray, lineText);
        ReaderTextArea *area = shownWindow()->EditField1();
        // The byte offset of the row's text; its line becomes the top line.
        const int offset = int(area->Text().indexOf(lineText));
        const int line = area->LineNumAtCharPos(offset);
        area->setScrollPosition(line);
        // a click at the left edge of the top row lands on the first character of that line
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(1, kTopMargin + 2));
        QCOMPARE(area->LineNumAtCharPos(area->SelStart()), line);
        // The byte before SelStart is on the line above, so SelStart is that line's first byte,
        // not a later one on the same line.
        QVERIFY(area->SelStart() == 0 || area->LineNumAtCharPos(area->SelStart() - 1) == line - 1);
        QCOMPARE(area->SelLength(), 0);
        // The click must not scroll the area.
        QCOMPARE(area->ScrollPosition(), line);
    }

    void selStartAndSelLengthAreKeptInTheText_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedLength");
        // The byte length of the loaded text; every clamp row is measured from it.
        const int size = 4332584;
        QTest::newRow("inside") << 100 << 50 << 100 << 50;
        QTest::newRow("empty") << 100 << 0 << 100 << 0;
        QTest::newRow("negative start") << -5 << 10 << 0 << 10;
        // A start past the end clamps to the end, where no byte is left to select.
        QTest::newRow("start past the end") << size + 5 << 10 << size << 0;
        // The length is cut to what remains: 3 bytes before the end leaves a length of 3.
        QTest::newRow("length past the end") << size - 3 << 10 << size - 3 << 3;
        QTest::newRow("negative length") << 10 << -4 << 10 << 0;
        QTest::newRow("everything") << 0 << size << 0 << size;
    }

    void selStartAndSelLengthAreKeptInTheText()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, expectedStart);
        QFETCH(int, expectedLength);
        ReaderTextArea *area = openMainWindow()->EditField1();
        // A selection made beforehand, so the checks below show that setting the start drops its
        // length.
        area->setSelStart(999);
        area->setSelLength(5);
        QVERIFY(area->setProperty("SelStart", start));
        QCOMPARE(area->SelLength(), 0); // a new start is an insertion point
        QVERIFY(area->setProperty("SelLength", length));
        QCOMPARE(area->property("SelStart").toInt(), expectedStart);
        QCOMPARE(area->property("SelLength").toInt(), expectedLength);
    }

    void coloursStayOnTheirCharacters()
    {
        ReaderTextArea *area = openMainWindow()->EditField1();
        // A model of every character's colour over a stretch, changed by
        // overlapping runs as the red-letter table does.
        constexpr int kFrom = 3769000;
        constexpr int kSpan = 2000;
        // One colour per byte over a 2000-byte window starting at kFrom.
        QList<QRgb> model(kSpan);
        for (int k = 0; k < kSpan; ++k)
            model[k] = area->textColorAt(kFrom + k).rgb(); // the red-letter table has coloured some already
        const QColor before = area->textColorAt(kFrom - 1);
        QRandomGenerator random(11);
        // Black is among the colours, so runs also recolour bytes back to black.
        const QList<QColor> colours = {QColor(255, 0, 0), QColor(0, 0, 0), QColor(0, 0, 255), QColor(255, 2, 20)};
        for (int i = 0; i < 400; ++i) {
            // Runs start inside the window but may end past it; lengths of 0 colour nothing.
            const int from = kFrom + random.bounded(kSpan);
            const int length = random.bounded(0, 300);
            const QColor colour = colours.at(random.bounded(int(colours.size())));
            area->setSelStart(from);
            area->setSelLength(length);
            area->setSelTextColor(colour);
            // Only the part of each run inside the window is modelled; the bytes past it are not
            // checked.
            for (int k = from; k < qMin(from + length, kFrom + kSpan); ++k)
                model[k - kFrom] = colour.rgb();
        }
        auto check = [&](const char *when) {
            for (int k = 0; k < kSpan; ++k) {
                QColor shown;
                // Read through the meta-object, so textColorAt must also be invokable by name.
                QMetaObject::invokeMethod(area, "textColorAt", Q_RETURN_ARG(QColor, shown), Q_ARG(int, kFrom + k));
                if (shown.rgb() != model[k])
                    return QStringLiteral("%1: offset %2 is %3").arg(QLatin1String(when)).arg(kFrom + k).arg(shown.name());
            }
            return QString();
        };
        QString problem = check("set");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        area->setScrollPosition(area->LineNumAtCharPos(kFrom));
        // A wider area wraps to fewer lines, and the colours must stay with their bytes, not with
        // line positions.
        area->resize(500, 300);
        QVERIFY(area->lineCount() < 126915);
        problem = check("re-wrapped");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // A new text size wraps again, and the colours must survive that as well.
        area->setTextSize(21);
        QVERIFY(area->lineCount() > 0);
        problem = check("rescaled");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Every run starts at kFrom or later, so bytes before the window keep the colour they had.
        QCOMPARE(area->textColorAt(0), QColor(Qt::black));
        QCOMPARE(area->textColorAt(kFrom - 1), before);
    }

    void aTextSizeChangeWrapsAgain()
    {
        ReaderTextArea *area = openMainWindow()->EditField1();
        area->setSelStart(80);
        area->setSelLength(40);
        // Bytes 80 to 119 are blue; byte 100 is checked after the text size changes.
        area->setSelTextColor(QColor(0, 0, 255));
        const int exodus = 206728;
        area->setScrollPosition(area->LineNumAtCharPos(exodus));
        area->setTextSize(20);
        // A fresh area at text size 20 must wrap to the same count, so rewrapping in place equals
        // wrapping from scratch.
        const auto fresh = makeArea(330, 20);
        QCOMPARE(area->lineCount(), fresh->lineCount());
        QVERIFY(area->lineCount() > 126915);
        QCOMPARE(area->textColorAt(100), QColor(0, 0, 255));
        // the line that was at the top stays at the top
        QCOMPARE(area->ScrollPosition(), area->LineNumAtCharPos(exodus));
        area->setTextSize(14);
        // Going back to 14 gives exactly the design count, so nothing is left over from the larger
        // wrap.
        QCOMPARE(area->lineCount(), 126915);
        QCOMPARE(area->ScrollPosition(), area->LineNumAtCharPos(exodus));
    }

    void aWidthChangeKeepsTheTopCharacter()
    {
        ReaderTextArea *area = openMainWindow()->EditField1();
        // Offset of this verse's first byte; the top line must keep holding that byte while the
        // width changes.
        const int verse = int(area->Text().indexOf("3:11 And he said, Who told thee"));
        area->setScrollPosition(area->LineNumAtCharPos(verse));
        area->resize(260, 180);
        QCOMPARE(area->ScrollPosition(), area->LineNumAtCharPos(verse));
        // 260 pixels is narrower than 307 of wrap width, so there are more lines.
        QVERIFY(area->lineCount() > 126915);
        area->resize(330, 180);
        QCOMPARE(area->lineCount(), 126915);
        QCOMPARE(area->ScrollPosition(), area->LineNumAtCharPos(verse));
    }

    void copyPutsTheSelectionOnTheClipboard_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // 40 bytes from offset 80, one heading with no line end in it.
        QTest::newRow("heading") << 80 << 40 << QStringLiteral("The First Book of Moses:  Called Genesis");
        QTest::newRow("line ends become new lines") << 0 << 22 << QStringLiteral("The King James Bible\n\n");
        const QByteArray tail = bibleText().right(5);
        // The last 5 bytes of the text, with any carriage returns turned into new lines, as copy
        // turns them.
        QTest::newRow("the end of the text") << 4332584 - 5 << 5 << QString::fromLatin1(tail).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    void copyPutsTheSelectionOnTheClipboard()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        ReaderTextArea *area = openMainWindow()->EditField1();
        // Seeded so that a copy which put nothing on the clipboard would fail the compare.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        area->setSelStart(start);
        area->setSelLength(length);
        // The requested length fits in the text on every row, so nothing is cut.
        QCOMPARE(area->selectedBytes().size(), length);
        area->copy();
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // nothing selected: the clipboard keeps what it had
        area->setSelStart(start);
        area->copy();
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void aMouseDragSelects()
    {
        ReaderTextArea *area = shownWindow()->EditField1();
        area->setScrollPosition(0);
        // "The King James Bible": from the start of "King" to the end of "James"
        const QPoint from = pointAt(0, advanceOf("The ") + 1);
        const QPoint to = pointAt(0, advanceOf("The King James") - 1);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
        // A move halfway, so the press is followed by motion before reaching the end point.
        QTest::mouseMove(area->viewport(), (from + to) / 2);
        QTest::mouseMove(area->viewport(), to);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(area->selectedBytes(), QByteArray("King James"));
        QCOMPARE(area->SelStart(), 4);
        // dragging backwards selects the same characters
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, to);
        QTest::mouseMove(area->viewport(), from);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, from);
        QCOMPARE(area->selectedBytes(), QByteArray("King James"));
        // a drag down to the third row runs over the two line ends
        const QPoint third = pointAt(2, advanceOf("The Old") - 1);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(area->viewport(), third);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(area->selectedBytes(), QByteArray("King James Bible\r\rThe Old"));
    }

    void aDoubleClickSelectsAWord_data()
    {
        QTest::addColumn<QByteArray>("lineStart");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("word");
        // `before` holds the row's text ahead of the word, used to find the word's x position and
        // its offset.
        QTest::newRow("first word") << QByteArray("The King James Bible") << QByteArray("") << QByteArray("The");
        QTest::newRow("middle word") << QByteArray("1:1 In the beginning") << QByteArray("1:1 In the ") << QByteArray("beginning");
        // The apostrophe must count as part of the word.
        QTest::newRow("word with an apostrophe") << QByteArray("6:6 And when they came to Nachon's") << QByteArray("6:6 And when they came to ") << QByteArray("Nachon's");
    }

    void aDoubleClickSelectsAWord()
    {
        QFETCH(QByteArray, lineStart);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, word);
        ReaderTextArea *area = shownWindow()->EditField1();
        const int offset = int(area->Text().indexOf(lineStart));
        QVERIFY(offset >= 0);
        area->setScrollPosition(area->LineNumAtCharPos(offset));
        // in the middle of the word's second character
        const QPoint point = pointAt(0, advanceOf(before + word.left(1)) + advanceOf(word.mid(1, 1)) / 2);
        QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(area->selectedBytes(), word);
        // Example: "1:1 In the " is 11 bytes, so "beginning" starts 11 bytes after the row's
        // start.
        QCOMPARE(area->SelStart(), offset + before.size());
    }

    void aShiftClickExtendsTheSelection()
    {
        ReaderTextArea *area = shownWindow()->EditField1();
        area->setScrollPosition(0);
        // A plain click sets the anchor at offset 4 with nothing selected.
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, pointAt(0, advanceOf("The ") + 1));
        QCOMPARE(area->SelStart(), 4);
        QCOMPARE(area->SelLength(), 0);
        // 20 pixels past the end of "Bible" snaps to the line's end at offset 20, so the selection
        // runs from 4 to 20.
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(0, advanceOf("The King James Bible") + 20));
        QCOMPARE(area->selectedBytes(), QByteArray("King James Bible"));
        // A second shift-click keeps the anchor at 4 and moves the other end back to 0, giving
        // "The ".
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(0, 1));
        QCOMPARE(area->selectedBytes(), QByteArray("The "));
        // a plain click drops the selection
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, pointAt(0, advanceOf("The K") - 1));
        QCOMPARE(area->SelLength(), 0);
    }

    void keysScrollTheText_data()
    {
        QTest::addColumn<int>("from"); // -1: the last line
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected"); // -1: the last line, -2: the last page
        QTest::newRow("down") << 100 << int(Qt::Key_Down) << 101;
        QTest::newRow("up") << 100 << int(Qt::Key_Up) << 99;
        QTest::newRow("up at the top") << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("down at the end") << -1 << int(Qt::Key_Down) << -1;
        // Page Down moves 10 lines from 100, one fewer than the 11 visible rows at the design
        // size.
        QTest::newRow("page down") << 100 << int(Qt::Key_PageDown) << 110;
        QTest::newRow("page up") << 100 << int(Qt::Key_PageUp) << 90;
        // Page Up from 5 stops at the first line instead of going negative.
        QTest::newRow("page up near the top") << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("home") << 5000 << int(Qt::Key_Home) << 0;
        // End shows the last full pane, not the last line at the top.
        QTest::newRow("end") << 5000 << int(Qt::Key_End) << -2;
    }

    void keysScrollTheText()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, expected);
        ReaderTextArea *area = shownWindow()->EditField1();
        const int last = area->lineCount() - 1;
        area->setScrollPosition(from == -1 ? last : from);
        QTest::keyClick(area, Qt::Key(key));
        // -1 becomes the last line and -2 the top line of the last full pane, lineCount - 11.
        const int wanted = expected == -1 ? last : expected == -2 ? area->lineCount() - 11 : expected;
        QCOMPARE(area->ScrollPosition(), wanted);
        QCOMPARE(area->verticalScrollBar()->value(), wanted);
        QCOMPARE(area->Text().size(), 4332584); // read-only: keys never change it
    }

    void theScrollBarsBottomShowsWhatCtrlEndShows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("textSize");
        QTest::newRow("design size") << QSize(330, 180) << 14;
        QTest::newRow("wide, large text") << QSize(700, 403) << 24;
        QTest::newRow("narrow, small text") << QSize(200, 150) << 9;
    }

    void theScrollBarsBottomShowsWhatCtrlEndShows()
    {
        QFETCH(QSize, size);
        QFETCH(int, textSize);
        const auto area = makeArea(size.width(), textSize);
        // makeArea set only the width; this sets the height as well.
        area->resize(size);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        const int lineHeight = QFontMetrics(readerFont(textSize)).lineSpacing();
        // All visibleLineCount rows fit inside the viewport below the top margin.
        QVERIFY(kTopMargin + area->visibleLineCount() * lineHeight <= area->viewport()->height());

        // Starts away from the end, so Ctrl+End has to move.
        area->setScrollPosition(5000);
        QTest::keyClick(area.get(), Qt::Key_End, Qt::ControlModifier);
        const int end = area->ScrollPosition();
        // The last line is the pane's last whole row.
        QCOMPARE(end + area->visibleLineCount(), area->lineCount());

        area->setScrollPosition(5000);
        QScrollBar *bar = area->verticalScrollBar();
        // The slider is dragged from the same start, so both ways down are measured alike.
        dragSliderToTheBottom(bar);
        // The bar's bottom must be the same top line that Ctrl+End gave.
        QCOMPARE(area->ScrollPosition(), end);
        QCOMPARE(bar->value(), bar->maximum());
        // A point on the last visible row, just right of the left margin.
        const QPoint bottomRow(kLeftMargin + 1, kTopMargin + (area->visibleLineCount() - 1) * lineHeight + lineHeight / 2);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, bottomRow);
        // That row must hold the text's last line, and the click must not scroll.
        QCOMPARE(area->LineNumAtCharPos(area->SelStart()), area->lineCount() - 1);
        QCOMPARE(area->ScrollPosition(), end);
    }

    void everyWayDownStopsAtTheLastFullPane_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Page Down key") << 0;
        QTest::newRow("Down key") << 1;
        QTest::newRow("wheel") << 2;
        QTest::newRow("the bar's page step") << 3;
        QTest::newRow("the bar's line step") << 4;
    }

    void everyWayDownStopsAtTheLastFullPane()
    {
        QFETCH(int, way);
        ReaderTextArea *area = shownWindow()->EditField1();
        QScrollBar *bar = area->verticalScrollBar();
        // The top line of the last full pane; at the design size 126915 - 11 = 126904.
        const int end = area->lineCount() - area->visibleLineCount();
        // 25 lines above the end, so 40 steps are more than enough to reach it by every way, the
        // Down key included.
        area->setScrollPosition(end - 25);
        for (int step = 0; step < 40; ++step) {
            switch (way) {
            case 0: QTest::keyClick(area, Qt::Key_PageDown); break;
            case 1: QTest::keyClick(area, Qt::Key_Down); break;
            case 2: turnWheelDown(area); break;
            // triggerAction acts as a click on the bar's track or arrow would.
            case 3: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
            case 4: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
            }
            // Checked after every step, so no way may pass the end even once.
            QVERIFY2(area->ScrollPosition() <= end, qPrintable(QString::number(area->ScrollPosition())));
        }
        QCOMPARE(area->ScrollPosition(), end);
        // The bar must sit exactly on the full-pane end, which is also its maximum.
        QCOMPARE(bar->value(), end);
        QCOMPARE(bar->maximum(), end);
    }

    void aTopLineSetPastTheBarsEndIsLeftByScrollingUp()
    {
        ReaderTextArea *area = shownWindow()->EditField1();
        QScrollBar *bar = area->verticalScrollBar();
        const int end = area->lineCount() - area->visibleLineCount();
        // As a jump or a bookmark near the end sets it: the bar follows the top line.
        area->setScrollPosition(end + 5);
        QCOMPARE(area->ScrollPosition(), end + 5);
        QCOMPARE(bar->value(), end + 5);
        // Page Up moves 10 lines, from end + 5 back to end - 5.
        QTest::keyClick(area, Qt::Key_PageUp);
        QCOMPARE(area->ScrollPosition(), end - 5);
        // Once the top line is back inside the normal range, the bar's maximum returns to the
        // full-pane end.
        QCOMPARE(bar->maximum(), end);
        // A drag to the bottom then goes no further than the full-pane end.
        dragSliderToTheBottom(bar);
        QCOMPARE(area->ScrollPosition(), end);
    }

    void theWheelScrollsTheText()
    {
        ReaderTextArea *area = shownWindow()->EditField1();
        area->setScrollPosition(50);
        // The same one-notch wheel event that turnWheelDown sends.
        const QPoint at(20, 20);
        QWheelEvent down(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &down);
        QVERIFY(area->ScrollPosition() > 50);
        // The wheel moves the top line and the bar together.
        QCOMPARE(area->ScrollPosition(), area->verticalScrollBar()->value());
        // dragging the scroll bar moves the top line as well
        area->verticalScrollBar()->setValue(4321);
        QCOMPARE(area->ScrollPosition(), 4321);
    }

    void typingNeverChangesTheText()
    {
        ReaderTextArea *area = shownWindow()->EditField1();
        // Records every TextChange emission; none may occur.
        QSignalSpy changes(area, &ReaderTextArea::TextChange);
        // A selection is in place so that typing in an editable field would replace it.
        area->setSelStart(100);
        area->setSelLength(5);
        QTest::keyClicks(area, QStringLiteral("abc"));
        QTest::keyClick(area, Qt::Key_Backspace);
        QTest::keyClick(area, Qt::Key_Delete);
        // The text must still be byte for byte the loaded text.
        QCOMPARE(area->Text(), bibleText());
        QCOMPARE(changes.count(), 0);
    }

    void selectAllAndCopyTakeTheWholeText()
    {
        Window1 *w = shownWindow();
        ReaderTextArea *area = w->EditField1();
        QCOMPARE(QApplication::focusWidget(), area);
        // Ctrl+A selects every byte of the text.
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area->SelStart(), 0);
        QCOMPARE(area->SelLength(), 4332584);
        QApplication::clipboard()->clear();
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        // Each carriage return becomes a single new line, so the copied length equals the byte
        // count.
        QCOMPARE(copied.size(), 4332584);
        QVERIFY(!copied.contains(QLatin1Char('\r')));
        // As many new lines as carriage returns, so no line end was dropped or doubled.
        QCOMPARE(copied.count(QLatin1Char('\n')), bibleText().count('\r'));
        // the Edit menu's Copy does the same for the reading area
        area->setSelStart(80);
        area->setSelLength(3);
        // The Edit menu's Copy must copy from the reading area, here 3 bytes from offset 80.
        w->EditCopy()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("The"));
    }

    void theSelectionShowsOnlyWhileFocused()
    {
        Window1 *w = shownWindow();
        ReaderTextArea *area = w->EditField1();
        area->setScrollPosition(0);
        area->setSelStart(0);
        area->setSelLength(20);
        const QRgb highlight = area->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        // Compares only the RGB part, since the grab's alpha may differ from the palette colour.
        auto isHighlight = [highlight](QRgb pixel) { return (pixel & 0xffffff) == (highlight & 0xffffff); };
        QVERIFY(area->hasFocus());
        const int focused = pixelsOf(area->viewport()->grab().toImage(), isHighlight);
        // More than 100 highlight pixels show that the selection is painted while the area has
        // focus.
        QVERIFY2(focused > 100, qPrintable(QString::number(focused)));
        // Moving focus into FindString takes it from the area.
        w->FindString()->setFocus();
        QVERIFY(!area->hasFocus());
        QCOMPARE(pixelsOf(area->viewport()->grab().toImage(), isHighlight), 0);
        QCOMPARE(area->SelLength(), 20); // hidden, not dropped
        area->SetFocus();
        // The same count after refocusing, so the highlight comes back over the same bytes.
        QCOMPARE(pixelsOf(area->viewport()->grab().toImage(), isHighlight), focused);
    }

    void colouredCharactersArePaintedInTheirColour()
    {
        Window1 *w = shownWindow();
        ReaderTextArea *area = w->EditField1();
        area->setScrollPosition(0);
        area->setSelStart(4); // "King"
        area->setSelLength(4);
        area->setSelTextColor(QColor(255, 2, 20));
        // Setting the start drops the selection, and focus moves away, so no highlight covers the
        // red.
        area->setSelStart(0);
        w->FindString()->setFocus();
        const QImage image = area->viewport()->grab().toImage();
        const int lineHeight = QFontMetrics(readerFont(14)).lineSpacing();
        // Loose colour bands, so that antialiased edges still count as red or dark.
        auto isRed = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110; };
        auto isDark = [](QRgb p) { return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110; };
        // The pixel span of "King", from the end of "The " to the end of "King".
        const int kingLeft = qRound(kLeftMargin + advanceOf("The "));
        const int kingRight = qRound(kLeftMargin + advanceOf("The King"));
        const QRect king(kingLeft, kTopMargin, kingRight - kingLeft, lineHeight);
        // The span of "The", kept 2 pixels short of "King" so the two boxes do not meet.
        const QRect the(kLeftMargin, kTopMargin, kingLeft - kLeftMargin - 2, lineHeight);
        QVERIFY(pixelsOf(image, isRed, king) > 10);
        // No dark pixel in "King" shows the whole word is painted red, not only part of it.
        QCOMPARE(pixelsOf(image, isDark, king), 0);
        QVERIFY(pixelsOf(image, isDark, the) > 10);
        // No red in "The", so the colour does not bleed onto the neighbouring bytes.
        QCOMPARE(pixelsOf(image, isRed, the), 0);
    }

    void elevenLinesShowAtTheDesignSize()
    {
        Window1 *w = shownWindow();
        ReaderTextArea *area = w->EditField1();
        const int lineHeight = QFontMetrics(readerFont(14)).lineSpacing();
        // 11 rows fit in the viewport and a twelfth does not, checked against the viewport's real
        // height.
        QCOMPARE(area->visibleLineCount(), 11);
        QVERIFY(kTopMargin + 11 * lineHeight <= area->viewport()->height());
        QVERIFY(kTopMargin + 12 * lineHeight > area->viewport()->height());
        // The bar's page step equals the visible row count.
        QCOMPARE(area->verticalScrollBar()->pageStep(), 11);
        // the red rule lies on the sixth visible line, where a search hit is placed
        const int ruleY = w->Line1()->mapTo(area, QPoint(0, 0)).y() - area->viewport()->y();
        // Integer division turns the rule's y in the viewport into a row index; 5 is the sixth
        // row.
        QCOMPARE((ruleY - kTopMargin) / lineHeight, 5);
    }
};

LUMENOR_TEST_MAIN(FoundationReaderTest)
#include "test_foundation_reader.moc"
