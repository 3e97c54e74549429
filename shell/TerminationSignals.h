#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as a Qt signal on the event loop. The handler
// only writes a byte to a pipe that a socket notifier watches, so the program
// reacts to them in ordinary code, between two events.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the three signals from now on; those that arrive before an object
    // of this class exists wait in the pipe for it. A signal that the program
    // was started with ignored (nohup) stays ignored.
    static void catchSignals();

    // Needs the application object, and catchSignals called before.
    explicit TerminationSignals(QObject *parent = nullptr);

signals:
    void received();

private:
    void drainPipe();

    QSocketNotifier *m_notifier = nullptr;
};
