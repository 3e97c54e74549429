#pragma once
#include <QString>
#include <QtGlobal>

// The folder that holds the running copy's socket. No other user may create
// anything in it, so a socket found there was made by one of this user's own
// programs: another local user cannot put one under the name beforehand.
namespace SocketFolder {

// The longest name of a socket in the folder.
constexpr qsizetype kLongestSocketName = 32;

// The user's runtime folder (XDG_RUNTIME_DIR) when it can hold the socket;
// otherwise the fallback folder.
QString path();
// The runtime folder when it can hold the socket; empty otherwise.
QString runtimeFolder();
// "lumenor-" and the user id in the temporary folder.
QString fallbackFolder();
// Private to the user and short enough for a socket's path in it.
bool canHoldSocket(const QString &folder);
// Makes the folder in the temporary folder when it is missing. Empty when the
// folder can hold the socket; otherwise why not.
QString makeReady();
// A folder, not a link, owned by this user and closed to everyone else.
bool isPrivate(const QString &folder);
// Whether the program at the other end of a connected local socket runs as
// this user.
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace SocketFolder
