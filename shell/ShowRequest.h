#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include "shell/SocketPlacement.h"

// A later copy's request that the running copy show its window, and the
// running copy's answer, each one line.
inline QByteArray showRequestLine() { return QByteArrayLiteral("show\n"); }
inline QByteArray shownAnswerLine() { return QByteArrayLiteral("shown\n"); }
// Neither line is longer: a peer that sends more without ending its line is
// not a copy of this program.
constexpr qint64 kLongestLine = 64;

enum class ShowAnswer {
    Shown,              // the running copy brought its window forward
    Silent,             // a copy listens but gave no answer by the deadline
    NobodyListens,      // no copy listens at the socket, or the one there is ending
    AnotherUsersProgram // a program of another user listens: only an abstract name lets it
};

// Sends the request to the copy listening at the address and waits for its
// answer, never past the deadline. Only a program of this user is asked. The
// wait runs an event loop, so that a termination signal still ends the
// program meanwhile.
ShowAnswer askToShow(const SocketAddress &address, QDeadlineTimer deadline);
// The same at each address in turn, until a copy answers or stays silent
// there. Where none does, whether a program of another user listened at one.
ShowAnswer askToShow(const QList<SocketAddress> &addresses, QDeadlineTimer deadline);

// Runs the event loop for a while, for the same reason.
void waitInEventLoop(QDeadlineTimer until);
