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

// While one lives, the three signals end the process at once with status 0.
// For a step that may wait in the system without end (opening what lies at a
// path in the data folder, which may be a pipe) while the program holds
// nothing to save: a signal restarts such a wait, and the event loop that
// would react to it does not run.
class EndAtOnceOnSignal
{
public:
    EndAtOnceOnSignal();
    ~EndAtOnceOnSignal();
    EndAtOnceOnSignal(const EndAtOnceOnSignal &) = delete;
    EndAtOnceOnSignal &operator=(const EndAtOnceOnSignal &) = delete;
};
