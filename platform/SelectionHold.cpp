/*
 * Tracks whether a text area's selection should stay on show while a menu has the keyboard. A
 * filter on the area starts the hold when the area loses focus to a pop-up or the menu bar, and
 * ends it when the area gets focus back. The application's focus signal ends it when focus goes
 * elsewhere. changed is emitted only when the flag flips.
 */
#include "platform/SelectionHold.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>
#include <QWidget>

SelectionHold::SelectionHold(QWidget *area) : QObject(area), m_area(area)
{
    area->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

bool SelectionHold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::FocusIn) {
        setHolding(false);
    } else if (watched == m_area && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Any other reason for losing focus ends a hold rather than starting one.
        setHolding(reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason);
    }
    return false;
}

// Walking the menu bar and its menus keeps the hold; focus anywhere else, or
// none (the window was left), ends it.
void SelectionHold::focusMoved(QWidget *now)
{
    if (m_holding && now != m_area && !isMenuOfTheWindow(now))
        setHolding(false);
}

bool SelectionHold::isMenuOfTheWindow(const QWidget *widget) const
{
    if (!widget || !m_area)
        return false;
    if (qobject_cast<const QMenuBar *>(widget))
        return widget->window() == m_area->window();
    // Any open window of pop-up type counts, whichever window it belongs to.
    return widget->window()->windowType() == Qt::Popup;
}

void SelectionHold::setHolding(bool holding)
{
    // Repeated events with the same outcome emit nothing.
    if (holding == m_holding)
        return;
    m_holding = holding;
    emit changed();
}
