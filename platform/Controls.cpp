#include "platform/Controls.h"
#include "platform/SelectionHold.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <QHeaderView>
#include <cmath>
#include <qdrawutil.h>

TextField::TextField(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(kMaxChars);
    connect(this, &QLineEdit::textChanged, this, &TextField::TextChange);
}

void TextField::SetText(const QString &newText)
{
    if (newText == text())
        emit TextChange(); // QLineEdit is silent when the text stays the same
    else
        setText(newText);
}

void drawWholeFrame(QAbstractScrollArea *area)
{
    // The style draws the frame as a line centred on the area's edge. With a
    // fractional scale factor an edge can fall inside a device pixel, and the
    // half line within the area then covers no pixel centre: the top or left
    // border is lost. A filled edge one pixel wide always covers one.
    const qreal ratio = area->devicePixelRatioF();
    if (ratio == std::floor(ratio) || area->frameShape() == QFrame::NoFrame)
        return;
    QPainter painter(area);
    qDrawPlainRect(&painter, area->rect(), area->palette().color(QPalette::Window).darker(140).lighter(108), 1);
}

TextArea::TextArea(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    showSelectionWithoutFocus(false);
    auto *hold = new SelectionHold(this);
    connect(hold, &SelectionHold::changed, this, [this, hold] { showSelectionWithoutFocus(hold->holding()); });
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit TextChange();
    });
}

// Without the focus the area paints its selection in the palette's inactive
// colours: none at all hides it.
void TextArea::showSelectionWithoutFocus(bool show)
{
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setBrush(QPalette::Inactive, role, show ? pal.brush(QPalette::Active, role) : QBrush(Qt::NoBrush));
    setPalette(pal);
}

QString TextArea::Text() const
{
    // The text as typed: toPlainText() would turn no-break spaces into blanks
    // and line separators into line feeds. Only paragraph ends become "\n".
    QString text = document()->toRawText();
    for (QChar &c : text)
        if (c == QChar::ParagraphSeparator)
            c = u'\n';
    return text;
}

bool TextArea::event(QEvent *event)
{
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint)
        drawWholeFrame(this);
    return handled;
}

void TextArea::SetText(const QString &text)
{
    // setPlainText may report several changes, or none for an empty field made
    // empty again: the program's write is always exactly one change.
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    emit TextChange();
}

int TextArea::SelStart() const { return textCursor().selectionStart(); }

int TextArea::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextArea::setSelStart(int offset)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, offset, document()->characterCount() - 1));
    setTextCursor(cursor);
}

void TextArea::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(qBound(start, start + length, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextArea::setSelTextColor(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    textCursor().mergeCharFormat(format);
}

void TextArea::setSelBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    textCursor().mergeCharFormat(format);
}

bool TextArea::canInsertFromMimeData(const QMimeData *source) const { return source->hasText(); }

void TextArea::insertFromMimeData(const QMimeData *source)
{
    // Pasted text comes in as plain text, never as markup, and never into a read-only area.
    if (source->hasText() && !isReadOnly())
        textCursor().insertText(source->text());
}

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent)
{
    // A wheel turn that passes over the closed menu must not take the keyboard
    // from the text the user reads: the next arrow key would pick a row.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::currentIndexChanged, this, &PopupMenu::raiseChange);
    connect(this, &QComboBox::activated, this, &PopupMenu::finishPick);
}

void PopupMenu::raiseChange()
{
    ++m_changesRaised;
    emit Change();
}

void PopupMenu::setListIndex(int row)
{
    if (row == currentIndex())
        raiseChange(); // QComboBox is silent when the row stays the same
    else
        setCurrentIndex(row);
}

// A pick starts when the list opens or a key is pressed on the closed menu.
void PopupMenu::showPopup()
{
    m_changesAtPickStart = m_changesRaised;
    QComboBox::showPopup();
}

void PopupMenu::keyPressEvent(QKeyEvent *event)
{
    m_changesAtPickStart = m_changesRaised;
    QComboBox::keyPressEvent(event);
}

// QComboBox reports every pick as activated, after the row change it made, if
// any, has already raised Change; a pick of the row it shows made none.
void PopupMenu::finishPick()
{
    const bool changeRaised = m_changesRaised != m_changesAtPickStart;
    const bool pickUnderWay = m_changesAtPickStart >= 0;
    m_changesAtPickStart = -1;
    if (pickUnderWay && !changeRaised)
        raiseChange();
}

void PopupMenu::wheelEvent(QWheelEvent *event) { event->ignore(); }

Listbox::Listbox(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the list instead of walking its cells
}

void Listbox::setInitialValue(const QString &rowsText)
{
    setRowCount(0);
    const QStringList rows = rowsText.split(QLatin1Char('\r'));
    for (const QString &row : rows) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        const int r = rowCount();
        insertRow(r);
        for (int c = 0; c < cells.size() && c < columnCount(); ++c)
            setItem(r, c, new QTableWidgetItem(cells.at(c)));
        m_lastIndex = r;
    }
}

QString Listbox::Cell(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void Listbox::setCell(int row, int column, const QString &text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        setItem(row, column, new QTableWidgetItem(text));
}

void Listbox::AddRow(const QString &firstCell)
{
    const int r = rowCount();
    insertRow(r);
    setItem(r, 0, new QTableWidgetItem(firstCell));
    m_lastIndex = r;
}

void Listbox::AddRows(const QStringList &firstCells)
{
    if (firstCells.isEmpty())
        return;
    const int first = rowCount();
    setRowCount(first + int(firstCells.size()));
    for (int i = 0; i < firstCells.size(); ++i)
        setItem(first + i, 0, new QTableWidgetItem(firstCells.at(i)));
    m_lastIndex = rowCount() - 1;
}

void Listbox::RemoveRow(int row)
{
    if (row >= 0 && row < rowCount())
        removeRow(row);
}

Label::Label(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // a label never interprets markup
}

QString Label::Text() const
{
    QString t = text();
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t;
}

void Label::SetText(const QString &t)
{
    QString shown = t;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(shown);
}

Rectangle::Rectangle(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Rectangle::setFillColor(const QColor &colour)
{
    m_fill = colour;
    update();
}

void Rectangle::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_fill);
}

void setDefaultButton(QPushButton *button, bool isDefault)
{
    if (isDefault) {
        const auto buttons = button->window()->findChildren<QPushButton *>();
        for (QPushButton *other : buttons)
            if (other != button && other->window() == button->window()) // not a dialog the window owns
                other->setDefault(false);
    }
    button->setDefault(isDefault);
}
