#include "help/FixedWindow.h"
#include "platform/ToolkitWindow.h"

#include <QLayout>

void makeFixedWindow(ToolkitWindow *window, int width, int height)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    window->content()->setFixedSize(width, height);
    // The window is then exactly its menu bar and the content area.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->setContentSize(width, height);
}
