#include "platform/ToolkitWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {
QList<QPointer<ToolkitWindow>> &openWindows()
{
    static QList<QPointer<ToolkitWindow>> windows;
    return windows;
}

QPointer<ToolkitWindow> &mainWindow()
{
    static QPointer<ToolkitWindow> window;
    return window;
}
} // namespace

ToolkitWindow *findImplicitWindow(const QString &fullClassName)
{
    for (const QPointer<ToolkitWindow> &window : openWindows())
        if (window && window->fullClassName() == fullClassName)
            return window;
    return nullptr;
}

ToolkitWindow::ToolkitWindow(const QString &fullClassName, QWidget *parent)
    : QMainWindow(parent), m_fullClassName(fullClassName), m_content(new QWidget(this))
{
    setObjectName(fullClassName.section(QLatin1Char('.'), 0, 0));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_content);
    openWindows().append(this);
}

ToolkitWindow::~ToolkitWindow()
{
    if (m_sharedMenuBar && menuWidget() == m_sharedMenuBar)
        m_sharedMenuBar->setParent(nullptr);
    openWindows().removeAll(QPointer<ToolkitWindow>(this));
    openWindows().removeAll(QPointer<ToolkitWindow>());
}

void ToolkitWindow::setContentSize(int width, int height)
{
    const int bar = menuWidget() && menuWidget()->isVisibleTo(this) ? menuWidget()->sizeHint().height() : 0;
    resize(width, height + bar);
    m_content->resize(width, height);
}

void ToolkitWindow::setMinimumContentSize(int width, int height) { m_content->setMinimumSize(width, height); }

void ToolkitWindow::setFixedContentSize(int width, int height)
{
    m_content->setFixedSize(width, height);
    // The window is then exactly its menu bar and the content area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setContentSize(width, height);
}

void ToolkitWindow::setSharedMenuBar(QMenuBar *bar)
{
    m_sharedMenuBar = bar;
    setMenuBar(bar);
}

void ToolkitWindow::becomeMainWindow() { mainWindow() = this; }

void ToolkitWindow::setVisible(bool visible)
{
    if (visible && !testAttribute(Qt::WA_WState_Created))
        prepareFirstShow();
    QMainWindow::setVisible(visible);
}

void ToolkitWindow::prepareFirstShow()
{
    ToolkitWindow *owner = mainWindow();
    if (owner && owner != this && owner->isVisible() && !parentWidget() && !menuWidget()) {
        // A dialog belongs to the main window, as a Qt dialog does to its
        // parent: the window manager keeps it above that window and chooses
        // its place, as no position is set.
        setParent(owner, (windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
}

void ToolkitWindow::moveFrameTo(const QPoint &corner)
{
    // QWidget::move places a shown window's inside, working out where from the
    // frame it knows. Right after the first show the window manager has not
    // framed the window yet, and the window would land a title bar lower than
    // the same move puts it later: then the frame's own position is asked for.
    QWindow *handle = windowHandle();
    const bool framed = frameGeometry() != geometry();
    if (handle && testAttribute(Qt::WA_WState_Created) && !framed) {
        handle->setFramePosition(corner);
        m_askedCorner = corner; // the window's own position follows only later
    } else {
        move(corner);
    }
}

void ToolkitWindow::moveEvent(QMoveEvent *event)
{
    m_askedCorner.reset();
    QMainWindow::moveEvent(event);
}

void ToolkitWindow::Show()
{
    // show() leaves a minimized window minimized; a maximized one stays maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ToolkitWindow::ShowModal()
{
    QPointer<ToolkitWindow> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

void ToolkitWindow::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_openedSize = m_content->size();
    for (auto &handler : m_openHandlers)
        runGuarded(handler);
    m_openHandlers.clear();
    runGuarded([this] { Event_Open(); });
}

void ToolkitWindow::closeEvent(QCloseEvent *event)
{
    m_keepOpen = false;
    runGuarded([this] { Event_Close(); });
    if (m_keepOpen) {
        event->ignore();
        return;
    }
    event->accept();
    openWindows().removeAll(QPointer<ToolkitWindow>(this));
}

void ToolkitWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_opened || m_content->size() == m_openedSize)
        return;
    m_openedSize = m_content->size();
    // Qt reports one resize where a size change is both under way and over.
    runGuarded([this] { Event_Resizing(); });
    runGuarded([this] { Event_Resized(); });
}

void ToolkitWindow::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool isEscape = event->key() == Qt::Key_Escape;
    // The buttons are not auto-default, so Return on a focused button comes
    // here; it presses the button the focus frame is on, as in a Qt dialog.
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    if (isReturn && focused && focused->isEnabled() && focused->window() == this) {
        focused->click();
        return;
    }
    if (isReturn || isEscape) {
        const auto buttons = m_content->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            const bool wanted = isReturn ? button->isDefault() : button->property("cancelButton").toBool();
            if (wanted && button->isEnabled() && button->isVisibleTo(this)) {
                button->click();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

QAction *ToolkitWindow::menuItem(const char *name) const
{
    auto *bar = qobject_cast<QMenuBar *>(menuWidget());
    QAction *item = bar ? bar->findChild<QAction *>(QLatin1String(name)) : nullptr;
    if (!item)
        throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("no menu item named %1").arg(QLatin1String(name)));
    return item;
}
