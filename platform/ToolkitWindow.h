#pragma once
#include "platform/ErrorReport.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

// The base of every window of the program: its controls lie on a content area
// of the design size, it raises Open, Close, Resizing and Resized, presses the
// focused push button or else its default button on Return, its cancel button
// on Escape, and it is its class's one implicit instance while it is open.
class ToolkitWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ToolkitWindow(const QString &fullClassName, QWidget *parent = nullptr);
    ~ToolkitWindow() override;

    QString fullClassName() const { return m_fullClassName; }
    QWidget *content() const { return m_content; }

    // The control of that name, checked to be of class T; raises the nil-object error when missing.
    template <typename T>
    T *control(const char *name) const
    {
        T *found = m_content ? m_content->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            found = findChild<T *>(QLatin1String(name));
        if (!found)
            throw ProgramError(QStringLiteral("NilObjectException"), QStringLiteral("no control named %1").arg(QLatin1String(name)));
        return found;
    }

    // The program's main window: every window without a menu bar of its own,
    // shown while it is on screen, is a dialog of it, kept above it and placed
    // over it by the window manager.
    void becomeMainWindow();
    void setVisible(bool visible) override;

    void Show();
    void ShowModal();
    void Close() { close(); }
    void Maximize() { showMaximized(); }
    void Refresh() { repaint(); }
    // The place of the window's frame, its title bar included, on the screen.
    int Left() const { return m_askedCorner ? m_askedCorner->x() : x(); }
    int Top() const { return m_askedCorner ? m_askedCorner->y() : y(); }
    void setLeft(int left) { moveFrameTo(QPoint(left, Top())); }
    void setTop(int top) { moveFrameTo(QPoint(Left(), top)); }
    // The size of the content area, which the layouts give.
    int Width() const { return m_content->width(); }
    int Height() const { return m_content->height(); }
    void setContentSize(int width, int height);
    void setMinimumContentSize(int width, int height);
    // A content area of this size that the user cannot change.
    void setFixedContentSize(int width, int height);
    // Shows a menu bar that other windows share: it is only lent to this window and outlives it.
    void setSharedMenuBar(QMenuBar *bar);

    // Runs after building: the controls' Open handlers in creation order, then the window's own.
    void open();
    void addOpenHandler(std::function<void()> handler) { m_openHandlers.push_back(std::move(handler)); }

protected:
    // The item of that name in the window's menu bar; raises the nil-object error when missing.
    QAction *menuItem(const char *name) const;

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    // Called from Event_Close: the window stays open after it.
    void keepOpen() { m_keepOpen = true; }
    virtual void Event_Resizing() {}
    virtual void Event_Resized() {}

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void prepareFirstShow();
    void moveFrameTo(const QPoint &corner);

    QString m_fullClassName;
    QWidget *m_content = nullptr;
    QPointer<QMenuBar> m_sharedMenuBar;
    std::vector<std::function<void()>> m_openHandlers;
    bool m_opened = false;
    bool m_keepOpen = false;
    // The corner last asked for, until the window system reports the move.
    std::optional<QPoint> m_askedCorner;
    QSize m_openedSize; // the content size the resize events last reported
};

// The open window registered under a full class name ("Window1.Window1"), or null.
ToolkitWindow *findImplicitWindow(const QString &fullClassName);

// The open window of class W, or a newly built and opened one.
template <typename W>
W *implicitInstance()
{
    if (ToolkitWindow *open = findImplicitWindow(W::fullName()))
        if (W *window = qobject_cast<W *>(open))
            return window;
    W *window = new W;
    window->open();
    return window;
}
