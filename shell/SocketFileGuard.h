#pragma once
#include <QString>

// A socket file that a copy left as it died (a crash, a kill) stays at its
// path, and the next copy to listen there removes it first. One program of
// this user at a time may remove or make the socket file: the guard is an
// flock on a file beside it, in the user's private socket folder. Without it
// two starts could each take the other's new socket for the dead one and both
// listen, or a copy as it ends remove a new socket along with its own.
class SocketFileGuard
{
public:
    explicit SocketFileGuard(const QString &socketFile);
    ~SocketFileGuard(); // lets go of the guard
    SocketFileGuard(const SocketFileGuard &) = delete;
    SocketFileGuard &operator=(const SocketFileGuard &) = delete;

    // Takes the guard unless another program holds it; waits for nothing.
    // Where the guard's file cannot be made, nothing guards.
    bool tryTake();

private:
    int m_descriptor = -1;
};

// Whether nothing is at the socket file's path or no program listens at it,
// at this moment. A program whose queue of connections is full still
// listens; where the system gives another reason, the path is left alone.
bool nobodyListensAt(const QString &socketFile);
