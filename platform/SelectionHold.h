#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// A text area shows its selection only while it has the focus. A menu opened
// from its window takes the keyboard for a while, but the Edit menu's commands
// still act on that selection, so it stays on show until the focus goes to
// anything other than the window's menu bar or an open menu or pop-up.
class SelectionHold : public QObject
{
    Q_OBJECT
public:
    explicit SelectionHold(QWidget *area);
    // True while a menu holds the keyboard that the area had.
    bool holding() const { return m_holding; }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved(QWidget *now);
    bool isMenuOfTheWindow(const QWidget *widget) const;
    void setHolding(bool holding);

    QPointer<QWidget> m_area;
    bool m_holding = false;
};
