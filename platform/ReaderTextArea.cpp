/*
 * Shows a large byte text in a scroll area, wrapped by LineLayout against an advance table
 * measured here in 1/64 pixel, so line counts and positions are exact before the widget is shown.
 * Font, size and spacing changes measure the table again. Text, size, width and boldness changes
 * mark the layout dirty, and ensureLayout wraps again only when lines are next needed. The
 * vertical scroll bar's value is kept equal to the top line: the reader's keys and drags move it,
 * while setScrollPosition sets the top line directly. The selection is an anchor and cursor offset
 * pair that paints highlighted pieces and gives the range for colour and bold edits.
 */
#include "platform/ReaderTextArea.h"
#include "platform/Controls.h"
#include "platform/SelectionHold.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {
// Blank space between the frame and the text. With the design's 330-pixel
// area and a 14-pixel scroll bar they leave a 307-pixel wrap width, and the
// whole text wraps into about 126,900 lines at 14 pixels.
constexpr int kLeftMargin = 4;
constexpr int kRightMargin = 3;
constexpr int kTopMargin = 1;

// Bytes a double-click counts as part of a word: ASCII letters, digits and the apostrophe. Any
// other byte ends the word, including Latin-1 letters above 127.
bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}
} // namespace

// The family is set before measureFont because the advance table is measured from m_font. The
// selection hold's changes repaint the viewport, so a held selection shows even without focus.
ReaderTextArea::ReaderTextArea(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so that the wrap width never depends on the text's length.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);
    // scrollContentsBy leaves the range alone while the slider is down, so it is brought up to
    // date here once the slider is let go.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, &ReaderTextArea::updateScrollBar);
    m_font.setFamily(QStringLiteral("Liberation Sans"));
    measureFont();
    m_selectionHold = new SelectionHold(this);
    connect(m_selectionHold, &SelectionHold::changed, viewport(), qOverload<>(&QWidget::update));
}

// The pixel size is m_textSize rounded, and at least 1: 13.6 gives 14, and 0.3 gives 1.
QFont ReaderTextArea::faceFont(bool bold) const
{
    QFont f = m_font;
    f.setPixelSize(qMax(1, qRound(m_textSize)));
    f.setBold(bold);
    // Without kerning and shaping every character advances by its own fixed
    // width, so the sums of the advance table are exactly what is drawn.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void ReaderTextArea::measureFont()
{
    const QFont regular = faceFont(false);
    const QFont bold = faceFont(true);
    const QFontMetricsF regularMetrics(regular);
    const QFontMetricsF boldMetrics(bold);
    // Qt's line breaker counts a glyph's ink past its advance only up to the
    // font's smallest right bearing; in 1/64 pixel, truncated as Qt does.
    const qint32 regularLimit = qMax(0, -int(regularMetrics.minRightBearing() * 64));
    const qint32 boldLimit = qMax(0, -int(boldMetrics.minRightBearing() * 64));
    const auto overhangOf = [](const QFontMetricsF &metrics, QChar ch, qint32 limit) {
        // The overhang is the negative right bearing in 1/64 pixel, clamped to between 0 and the
        // font's limit. For example, a bearing of -0.5 pixel gives 32, but with a smallest bearing
        // of -0.25 the limit is 16, so 16 is stored.
        return qMin(limit, qMax(0, -int(metrics.rightBearing(ch) * 64)));
    };
    // Each of the 256 byte values gets an entry. Control bytes below 32 and byte 127 advance by
    // zero, and the space gets no overhang.
    for (int c = 0; c < 256; ++c) {
        const QChar ch = QChar::fromLatin1(char(c));
        const bool drawn = c >= 32 && c != 127;
        const bool inked = drawn && c != ' ';
        m_advances.regular[size_t(c)] = drawn ? qRound(regularMetrics.horizontalAdvance(ch) * 64) : 0;
        m_advances.bold[size_t(c)] = drawn ? qRound(boldMetrics.horizontalAdvance(ch) * 64) : 0;
        m_advances.regularOverhang[size_t(c)] = inked ? overhangOf(regularMetrics, ch, regularLimit) : 0;
        m_advances.boldOverhang[size_t(c)] = inked ? overhangOf(boldMetrics, ch, boldLimit) : 0;
    }
    const QFontMetrics metrics(regular);
    m_ascent = metrics.ascent();
    // The spacing factor scales the font's line spacing, rounded and at least 1: 17 pixels at 1.5
    // gives 26.
    m_lineHeight = qMax(1, qRound(metrics.lineSpacing() * m_lineSpacing));
}

void ReaderTextArea::setText(const QByteArray &text)
{
    m_styled.setText(text);
    m_anchor = m_cursor = 0;
    m_topLine = 0;
    // An empty layout makes ensureLayout take offset 0 as the character to keep at the top.
    m_layout = LineLayout();
    invalidateLayout();
    emit TextChange();
}

void ReaderTextArea::setTextSize(double pixels)
{
    // Sizes of zero or below are ignored, and so is the current size, so scaling to an unchanged
    // value does not wrap the text again.
    if (pixels <= 0 || pixels == m_textSize)
        return;
    m_textSize = pixels;
    measureFont();
    invalidateLayout();
}

void ReaderTextArea::setFontFamily(const QString &family)
{
    m_font.setFamily(family);
    measureFont();
    invalidateLayout();
}

void ReaderTextArea::setLineSpacing(double spacing)
{
    // Spacing changes only the line height, not where lines break, so the layout is kept. The bar
    // is refreshed because its page step and end depend on how many lines fit.
    m_lineSpacing = spacing > 0 ? spacing : 1.0;
    measureFont();
    updateScrollBar();
    viewport()->update();
}

// Worked out from the area's own size, not the viewport's, which Qt lays out
// only once the area is shown: the lines are exact before that too.
int ReaderTextArea::wrapWidth() const
{
    return qMax(1, contentsRect().width() - verticalScrollBar()->sizeHint().width() - kLeftMargin - kRightMargin);
}

int ReaderTextArea::lineHeight() const { return m_lineHeight; }

int ReaderTextArea::visibleLineCount() const
{
    // Only whole lines count, and at least 1: a 100-pixel contents height with 16-pixel lines
    // gives (100 - 1) / 16 = 6.
    return qMax(1, (contentsRect().height() - kTopMargin) / lineHeight());
}

void ReaderTextArea::invalidateLayout()
{
    // Only marks the layout as stale and schedules a repaint, so several changes in a row cost a
    // single wrap when lines are next needed.
    m_layoutDirty = true;
    viewport()->update();
}

void ReaderTextArea::ensureLayout() const
{
    // A const method changing mutable members, because getters such as ScrollPosition and
    // LineNumAtCharPos need the lines to be current.
    const int width = wrapWidth();
    if (!m_layoutDirty && width == m_wrappedWidth)
        return;
    // Keep the character at the top in view across the re-wrap.
    const qsizetype topOffset = m_layout.lineCount() > m_topLine ? m_layout.lineStart(m_topLine) : 0;
    // The width is passed in 1/64 pixel, the unit of the advance table.
    m_layout.wrap(m_styled, m_advances, width * 64);
    m_wrappedWidth = width;
    m_layoutDirty = false;
    // The new top line is whichever line now holds the character that was at the top before.
    m_topLine = m_layout.lineAt(topOffset);
    // updateScrollBar is not const, hence the cast. It reads the new line count and top line.
    const_cast<ReaderTextArea *>(this)->updateScrollBar();
}

// For example, 100 lines with 6 visible gives 94. A text shorter than the area gives 0.
int ReaderTextArea::lastFullPaneTop() const { return qMax(0, m_layout.lineCount() - visibleLineCount()); }

void ReaderTextArea::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    // Blocks valueChanged while the bar is set, so setValue does not call back into
    // scrollContentsBy.
    const QSignalBlocker block(bar);
    // The bar ends where the last line stands at the bottom of a full area.
    // A top line that the program put further down widens the range to
    // itself, so that the bar's value is always the top line; the range
    // narrows again as the reader scrolls up.
    bar->setRange(0, qMax(lastFullPaneTop(), m_topLine));
    bar->setPageStep(visibleLineCount());
    bar->setSingleStep(1);
    bar->setValue(m_topLine);
}

void ReaderTextArea::setScrollPosition(int line)
{
    ensureLayout();
    // Clamped to the last line rather than to lastFullPaneTop, so a program may put any line at
    // the top. updateScrollBar then widens the range to include it.
    line = qBound(0, line, qMax(0, m_layout.lineCount() - 1));
    if (line == m_topLine)
        return;
    m_topLine = line;
    updateScrollBar();
    viewport()->update();
}

void ReaderTextArea::scrollByReader(int line)
{
    ensureLayout();
    verticalScrollBar()->setValue(line); // kept within the bar's range
}

// QAbstractScrollArea calls this when the bar's value changes. The deltas are ignored because
// painting reads m_topLine afresh.
void ReaderTextArea::scrollContentsBy(int, int)
{
    ensureLayout();
    m_topLine = verticalScrollBar()->value();
    // A drag keeps its range until the slider is let go.
    if (!verticalScrollBar()->isSliderDown())
        updateScrollBar();
    viewport()->update();
}

int ReaderTextArea::LineNumAtCharPos(int offset) const
{
    ensureLayout();
    return m_layout.lineAt(qBound(qsizetype(0), qsizetype(offset), m_styled.size()));
}

void ReaderTextArea::setSelection(qsizetype anchor, qsizetype cursor)
{
    // Both ends are clamped to the text. The anchor stays where the selection began, and the
    // cursor is its moving end.
    m_anchor = qBound<qsizetype>(0, anchor, m_styled.size());
    m_cursor = qBound<qsizetype>(0, cursor, m_styled.size());
    viewport()->update();
}

void ReaderTextArea::setSelStart(int offset) { setSelection(offset, offset); }

void ReaderTextArea::setSelLength(int length)
{
    // The anchor goes to the start and the cursor follows length bytes later, so a negative length
    // empties the selection.
    const qsizetype start = SelStart();
    setSelection(start, start + qMax(0, length));
}

void ReaderTextArea::setSelTextColor(const QColor &colour)
{
    // Colour does not change widths, so a repaint is enough and no wrap is needed.
    m_styled.setColour(SelStart(), SelLength(), colour.rgb());
    viewport()->update();
}

void ReaderTextArea::setSelBold(bool bold)
{
    m_styled.setBold(SelStart(), SelLength(), bold);
    invalidateLayout(); // bold glyphs are wider: the lines change
}

QColor ReaderTextArea::textColorAt(int offset) const { return QColor::fromRgb(m_styled.colourAt(offset)); }

bool ReaderTextArea::boldAt(int offset) const { return m_styled.boldAt(offset); }

QByteArray ReaderTextArea::selectedBytes() const { return m_styled.text().mid(SelStart(), SelLength()); }

void ReaderTextArea::copy() const
{
    if (SelLength() == 0)
        return;
    // Each byte maps to one Latin-1 character, and each carriage return becomes a newline for the
    // clipboard.
    QString text = QString::fromLatin1(selectedBytes());
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QApplication::clipboard()->setText(text);
}

void ReaderTextArea::selectAll() { setSelection(0, m_styled.size()); }

qsizetype ReaderTextArea::offsetAtPoint(const QPoint &point) const
{
    ensureLayout();
    if (m_layout.lineCount() == 0)
        return 0;
    // A point above the top margin counts as row -1. Without this, division truncating toward zero
    // would put y - 1 = -5 on row 0 instead of the line above.
    const int row = (point.y() - kTopMargin) < 0 ? -1 : (point.y() - kTopMargin) / lineHeight();
    const int line = qBound(0, m_topLine + row, m_layout.lineCount() - 1);
    // Above the first line of the text, the result is the text's start.
    if (m_topLine + row < 0)
        return m_layout.lineStart(0);
    // The x position is given in 1/64 pixel from the left margin, in the same unit as the layout.
    return m_layout.offsetAt(line, (point.x() - kLeftMargin) * 64);
}

bool ReaderTextArea::event(QEvent *event)
{
    const bool handled = QAbstractScrollArea::event(event);
    // drawWholeFrame runs after each Paint event the area itself receives, once the base class has
    // handled it.
    if (event->type() == QEvent::Paint)
        drawWholeFrame(this);
    return handled;
}

void ReaderTextArea::paintEvent(QPaintEvent *)
{
    ensureLayout();
    QPainter painter(viewport());
    const QFont regular = faceFont(false);
    const QFont bold = faceFont(true);
    // The highlight shows only with focus or while the selection hold keeps it, and never for an
    // empty selection.
    const bool showSelection = (hasFocus() || m_selectionHold->holding()) && SelLength() > 0;
    const qsizetype selFrom = SelStart();
    const qsizetype selTo = selFrom + SelLength();
    const QByteArray &text = m_styled.text();
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::Active, QPalette::HighlightedText);

    // Two extra rows cover a partly visible last row and the remainder left by the integer
    // division.
    const int rows = viewport()->height() / lineHeight() + 2;
    for (int row = 0; row < rows; ++row) {
        const int line = m_topLine + row;
        if (line >= m_layout.lineCount())
            break;
        const int top = kTopMargin + row * lineHeight();
        const qsizetype start = m_layout.lineStart(line);
        const qsizetype end = m_layout.lineEnd(line);
        qint32 x = 0;
        qsizetype k = start;
        while (k < end) {
            // One piece of the line: same colour, same face, same side of the selection.
            qsizetype pieceEnd = end;
            // A piece ends at the next colour or bold change within the line, whichever comes
            // first.
            for (qsizetype change : {m_styled.nextColourChange(k), m_styled.nextBoldChange(k)})
                if (change > k && change < pieceEnd)
                    pieceEnd = change;
            const bool selected = showSelection && k >= selFrom && k < selTo;
            if (showSelection) {
                // An unselected piece stops where the selection starts, and a selected one stops
                // where it ends. With a selection from 10 to 15 over a plain line from 0 to 20,
                // this gives pieces 0–10, 10–15 and 15–20.
                if (!selected && selFrom > k && selFrom < pieceEnd)
                    pieceEnd = selFrom;
                if (selected && selTo < pieceEnd)
                    pieceEnd = selTo;
            }
            const bool isBold = m_styled.boldAt(k);
            qint32 width = 0;
            for (qsizetype j = k; j < pieceEnd; ++j)
                width += (isBold ? m_advances.bold : m_advances.regular)[static_cast<unsigned char>(text.at(j))];
            const qreal left = kLeftMargin + x / 64.0;
            if (selected)
                painter.fillRect(QRectF(left, top, width / 64.0, lineHeight()), highlight);
            painter.setFont(isBold ? bold : regular);
            painter.setPen(selected ? highlightedText : QColor::fromRgb(m_styled.colourAt(k)));
            painter.drawText(QPointF(left, top + m_ascent), QString::fromLatin1(text.constData() + k, pieceEnd - k));
            x += width;
            k = pieceEnd;
        }
        // A selected line end shows as a little highlighted space.
        if (showSelection && end < text.size() && end >= selFrom && end < selTo && text.at(end) == '\r')
            painter.fillRect(QRectF(kLeftMargin + x / 64.0, top, m_textSize / 3, lineHeight()), highlight);
    }
}

void ReaderTextArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The wrap width depends only on the area's width.
    if (wrapWidth() != m_wrappedWidth)
        invalidateLayout();
    else
        updateScrollBar(); // a new height changes the page step only
}

void ReaderTextArea::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    ensureLayout();
    // One line less than a full area, so a page step keeps one line in view: 6 visible lines give
    // a step of 5.
    const int page = qMax(1, visibleLineCount() - 1);
    switch (event->key()) {
    case Qt::Key_Up: scrollByReader(m_topLine - 1); return;
    case Qt::Key_Down: scrollByReader(m_topLine + 1); return;
    case Qt::Key_PageUp: scrollByReader(m_topLine - page); return;
    case Qt::Key_PageDown: scrollByReader(m_topLine + page); return;
    case Qt::Key_Home: scrollByReader(0); return;
    // The last line ends at the bottom of the area, not at the top.
    case Qt::Key_End: scrollByReader(lastFullPaneTop()); return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReaderTextArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype offset = offsetAtPoint(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier)
        setSelection(m_anchor, offset);
    else
        setSelection(offset, offset);
}

void ReaderTextArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging above or below the viewport scrolls by one line for each move event.
    if (point.y() < 0)
        scrollByReader(m_topLine - 1);
    else if (point.y() > viewport()->height())
        scrollByReader(m_topLine + 1);
    setSelection(m_anchor, offsetAtPoint(point));
}

void ReaderTextArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QByteArray &text = m_styled.text();
    qsizetype from = offsetAtPoint(event->position().toPoint());
    qsizetype to = from;
    // Expands both ways from the clicked offset over word bytes. A click on any other byte gives
    // an empty selection there.
    while (from > 0 && isWordByte(text.at(from - 1)))
        --from;
    while (to < text.size() && isWordByte(text.at(to)))
        ++to;
    setSelection(from, to);
}

void ReaderTextArea::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The highlight depends on focus, so the viewport repaints when focus changes.
    viewport()->update();
}

void ReaderTextArea::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ReaderTextArea::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &ReaderTextArea::copy);
    // Copy is disabled for an empty selection. Select All is always offered.
    copyAction->setEnabled(SelLength() > 0);
    menu.addAction(tr("Select All"), this, &ReaderTextArea::selectAll);
    menu.exec(event->globalPos());
}
