/*
 * Scales a window's marked controls with the window. Init records each content child whose
 * layoutControl property is true, with its geometry and text size, against a reference window
 * size. SizAll scales these by the ratio of the current size to that reference. The widget lets
 * mouse events through and takes no focus.
 */
#include "platform/RubberViews.h"
#include "platform/ReaderTextArea.h"
#include "platform/ToolkitWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

RubberViews::RubberViews(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

static double textSizeOf(const QWidget *control)
{
    if (const auto *reader = qobject_cast<const ReaderTextArea *>(control))
        return reader->TextSize();
    // A font set in points gives a pixel size of -1, so SizAll leaves such a control's font alone.
    return control->font().pixelSize();
}

void RubberViews::Init(ToolkitWindow *window, int width, int height)
{
    m_window = window;
    // A width or height of zero or below takes the window's current one.
    m_referenceSize = QSize(width > 0 ? width : window->Width(), height > 0 ? height : window->Height());
    m_references.clear();
    const auto controls = window->content()->findChildren<QWidget *>();
    for (QWidget *control : controls)
        if (control->property("layoutControl").toBool())
            m_references.append({control, control->geometry(), textSizeOf(control)});
}

void RubberViews::SizAll(ToolkitWindow *window, bool, bool)
{
    if (!window || m_referenceSize.isEmpty())
        return;
    // For example, a 400 by 300 reference and an 800 by 450 window give rx 2, ry 1.5 and a text
    // scale of 1.5.
    const double rx = double(window->Width()) / m_referenceSize.width();
    const double ry = double(window->Height()) / m_referenceSize.height();
    const double rText = std::min(rx, ry);
    for (const Reference &ref : std::as_const(m_references)) {
        QWidget *control = ref.control;
        if (!control)
            continue;
        // Edges are scaled, not sizes alone, so neighbours never drift apart and
        // controls placed outside the window stay outside it.
        const int left = int(std::lround(ref.geometry.left() * rx));
        const int top = int(std::lround(ref.geometry.top() * ry));
        const int right = int(std::lround((ref.geometry.left() + ref.geometry.width()) * rx));
        const int bottom = int(std::lround((ref.geometry.top() + ref.geometry.height()) * ry));
        if (ref.textSize > 0) {
            const double size = ref.textSize * rText;
            if (auto *reader = qobject_cast<ReaderTextArea *>(control)) {
                reader->setTextSize(size);
            } else {
                QFont font = control->font();
                font.setPixelSize(std::max(1, int(std::lround(size))));
                control->setFont(font);
            }
        }
        control->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }
}

void RubberViews::CenterWindow()
{
    if (!m_window)
        return;
    // Centres the window's frame on the primary screen's whole geometry, not its available area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize frame = m_window->frameGeometry().size();
    m_window->move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}
