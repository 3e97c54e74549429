#pragma once
#include "platform/LineLayout.h"
#include "platform/StyledBytes.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>

class SelectionHold;

// The read-only reading area: a large text held as bytes, wrapped by our own
// line layout so that display lines are known exactly and at once, with a
// colour and boldness per character set through the selection.
class ReaderTextArea : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int ScrollPosition READ ScrollPosition WRITE setScrollPosition)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(double TextSize READ TextSize WRITE setTextSize)

public:
    explicit ReaderTextArea(QWidget *parent = nullptr);

    void setText(const QByteArray &text);
    const QByteArray &Text() const { return m_styled.text(); }

    int ScrollPosition() const { ensureLayout(); return m_topLine; }
    void setScrollPosition(int line);
    Q_INVOKABLE int LineNumAtCharPos(int offset) const;
    int lineCount() const { ensureLayout(); return m_layout.lineCount(); }
    int visibleLineCount() const;

    int SelStart() const { return int(qMin(m_anchor, m_cursor)); }
    int SelLength() const { return int(qAbs(m_cursor - m_anchor)); }
    void setSelStart(int offset);
    void setSelLength(int length);
    void setSelTextColor(const QColor &colour);
    void setSelBold(bool bold);
    Q_INVOKABLE QColor textColorAt(int offset) const;
    Q_INVOKABLE bool boldAt(int offset) const;
    QByteArray selectedBytes() const;

    double TextSize() const { return m_textSize; }
    void setTextSize(double pixels);
    void setFontFamily(const QString &family);
    void setLineSpacing(double spacing);

    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void Refresh() { viewport()->repaint(); }

public slots:
    void copy() const;
    void selectAll();

signals:
    void TextChange();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QFont faceFont(bool bold) const;
    void measureFont();
    void invalidateLayout();
    // Wraps the text again when its width, size, faces or characters changed since the last wrap.
    void ensureLayout() const;
    int wrapWidth() const;
    int lineHeight() const;
    qsizetype offsetAtPoint(const QPoint &point) const;
    // The top line with the last line at the bottom of the area: where the scroll bar ends.
    int lastFullPaneTop() const;
    void updateScrollBar();
    // Moves the top line for the reader's keys and drags as the wheel does:
    // through the scroll bar, so never past its end.
    void scrollByReader(int line);
    void setSelection(qsizetype anchor, qsizetype cursor);

    StyledBytes m_styled;
    mutable LineLayout m_layout;
    AdvanceTable m_advances;
    QFont m_font;
    double m_textSize = 14;
    double m_lineSpacing = 1.0;
    int m_ascent = 0;
    int m_lineHeight = 16;
    mutable int m_topLine = 0;
    mutable int m_wrappedWidth = -1;
    mutable bool m_layoutDirty = true;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    SelectionHold *m_selectionHold = nullptr;
};
