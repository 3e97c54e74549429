/*
 * Turns SIGTERM, SIGHUP and SIGINT into a byte on a non-blocking pipe, which a socket notifier
 * watches from the event loop and turns into the received signal. While any EndAtOnceOnSignal
 * lives, a signal exits the process immediately.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t endAtOnce = 0;

void writeToPipe(int)
{
    // The counter lets such scopes nest; _exit is async-signal-safe, so it can end the process
    // from inside the handler.
    if (endAtOnce > 0)
        ::_exit(0);
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void catchSignal(int number)
{
    struct sigaction previous = {};
    // A signal that the process was started with ignored stays ignored.
    if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}
} // namespace

void TerminationSignals::catchSignals()
{
    if (pipeEnds[0] != -1 || ::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        catchSignal(number);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (pipeEnds[0] == -1)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Draining first keeps the notifier from firing again for bytes from signals that are
        // already handled.
        drainPipe();
        emit received();
    });
}

void TerminationSignals::drainPipe()
{
    char bytes[64];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
}

EndAtOnceOnSignal::EndAtOnceOnSignal() { endAtOnce = endAtOnce + 1; }

EndAtOnceOnSignal::~EndAtOnceOnSignal() { endAtOnce = endAtOnce - 1; }
