// The real program, whose desktop session ends once its main window is on
// screen: Qt's session code then sends the application a Quit event, as this
// does, from outside any close the user started.
#include "mainwindow/Window1.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

void endTheSessionOnceTheWindowShows()
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        ToolkitWindow *main = findImplicitWindow(Window1::fullName());
        if (!main || !main->isVisible())
            return;
        timer->stop();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(endTheSessionOnceTheWindowShows)

int main() { return programEntry(); }
