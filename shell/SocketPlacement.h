#pragma once
#include <QList>
#include <QString>

// Where a copy of the program listens for a later start of the same data
// folder: a socket file in the user's socket folder, or a name in Linux's
// abstract socket namespace, which has neither file nor folder and is open to
// every user.
struct SocketAddress
{
    QString name;
    bool abstract = false;
};

namespace SocketPlacement {

// The socket file in the user's socket folder: one name per data folder, the
// same for every spelling of its path.
QString socketFile(const QString &dataFolder);
// The name in the abstract namespace for the same folder and this user.
QString abstractName(const QString &dataFolder);

// Every address where a running copy of this user may listen, whatever the
// socket folders were as it started: the socket file in the runtime folder
// and in the fallback folder, where each can hold one, and the abstract name.
QList<SocketAddress> addressesOfARunningCopy(const QString &dataFolder);

// Where this copy listens: the socket file where the socket folder can hold
// it, which makes the folder in the temporary folder when it is missing;
// otherwise the abstract name. Every start of this login decides alike.
SocketAddress makePlaceToListen(const QString &dataFolder);

} // namespace SocketPlacement
