#pragma once
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

// The controls the windows are built from. Each raises its change signal for
// every change the program makes, also when the new value equals the old one,
// and exactly once per change.

// Holds at most kMaxChars characters: a paste or a drop of a longer text keeps
// its start. The field lays its whole line out again for every key and every
// blink of the cursor, so a paste of the whole Bible text would make each of
// them take seconds.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxChars = 32767;
    explicit TextField(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString &text);
signals:
    void TextChange();
};

// Shows its selection only while it has the focus, or while a menu of its
// window has taken the keyboard from it.
class TextArea : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextArea(QWidget *parent = nullptr);
    QString Text() const;
    void SetText(const QString &text);
    void Refresh() { viewport()->repaint(); }

    int SelStart() const;
    int SelLength() const;
    void setSelStart(int offset);
    void setSelLength(int length);
    void setSelTextColor(const QColor &colour);
    void setSelBold(bool bold);
signals:
    void TextChange();
protected:
    bool event(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
private:
    void showSelectionWithoutFocus(bool show);
    bool m_settingText = false;
};

// Raises Change once for every row the user picks, also the row it already
// shows, and once for every row the program sets. The wheel picks nothing and
// takes no focus: a pick is always the user's explicit choice.
class PopupMenu : public QComboBox
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    void AddRow(const QString &text) { addItem(text); }
    void AddRows(const QStringList &texts) { addItems(texts); }
    void RemoveRow(int row) { removeItem(row); }
    QString List(int row) const { return itemText(row); }
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row);
    void showPopup() override;
signals:
    void Change();
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
private:
    void raiseChange();
    void finishPick();
    int m_changesRaised = 0;
    int m_changesAtPickStart = -1; // -1: no pick under way
};

// A list of rows and cells, used as a hidden table. Tab leaves it rather than
// walking its cells (placed outside its window, it passes the focus on).
class Listbox : public QTableWidget
{
    Q_OBJECT
public:
    explicit Listbox(QWidget *parent = nullptr);
    void setInitialValue(const QString &rowsText);
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void AddRow(const QString &firstCell);
    // Appends one row for each first cell in one step: row by row, the table's
    // header makes appending many rows take time that grows with their square.
    void AddRows(const QStringList &firstCells);
    void RemoveRow(int row);
    int ListCount() const { return rowCount(); }
    int LastIndex() const { return m_lastIndex; }
private:
    int m_lastIndex = -1;
};

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    QString Text() const;
    void SetText(const QString &text);
    void Refresh() { repaint(); }
};

// A filled rectangle.
class Rectangle : public QWidget
{
    Q_OBJECT
public:
    explicit Rectangle(QWidget *parent = nullptr);
    void setFillColor(const QColor &colour);
    QColor FillColor() const { return m_fill; }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QColor m_fill = Qt::white;
};

// Draws the frame of a text area again so that it stays whole at a fractional
// scale factor; called after the area has painted its frame.
void drawWholeFrame(QAbstractScrollArea *area);

// Makes the button its window's one default button, the one Return presses, or
// takes that from it: a window never has two.
void setDefaultButton(QPushButton *button, bool isDefault);
