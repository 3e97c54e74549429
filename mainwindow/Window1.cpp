/*
 * Builds the main window: it becomes the main window, gets the shared menu bar, title and a 717 by
 * 441 starting and minimum size, then its two control tables and tab order.
 */
#include "mainwindow/Window1.h"
#include "platform/LayoutTable.h"
#include "shell/MenuBar1.h"

Window1 *Window1Instance() { return implicitInstance<Window1>(); }

Window1::Window1() : ToolkitWindow(fullName())
{
    becomeMainWindow();
    Layout();
    CreateControls();
}

void Window1::Layout()
{
    setSharedMenuBar(MenuBar1Instance());
    setWindowTitle(QStringLiteral("Lumenor"));
    setContentSize(717, 441);
    setMinimumContentSize(717, 441);
    setMaximumSize(32000, 32000);
}

void Window1::CreateControls()
{
    CreateControls0();
    CreateControls1();
    applyTabOrder(this);
}

