/*
 * Asks a running copy over a local socket to show its window and waits for one answer or the
 * deadline inside a private event loop. The connection, reply, error and timeout handlers all lead
 * to settle, which keeps only the first outcome and quits the loop. The list overload tries
 * addresses in order, and waitInEventLoop idles until its deadline.
 */
#include "shell/ShowRequest.h"
#include "shell/SocketFolder.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <optional>

ShowAnswer askToShow(const SocketAddress &address, QDeadlineTimer deadline)
{
    // A socket file outside a private folder could have been made by another user, so it counts as
    // nobody listening.
    if (!address.abstract && !SocketFolder::isPrivate(QFileInfo(address.name).path()))
        return ShowAnswer::NobodyListens;
    std::optional<ShowAnswer> answer;
    QEventLoop loop;
    QTimer timer;
    // Made last, so that it is destroyed first: what it emits while it is
    // destroyed still finds the loop, the timer and the answer in place.
    QLocalSocket socket;
    // Later signals, such as the error that follows a reply, must not overwrite the first outcome.
    const auto settle = [&](ShowAnswer value) {
        if (answer)
            return;
        answer = value;
        loop.quit();
    };
    const auto readAnswer = [&] {
        if (socket.canReadLine())
            settle(socket.readLine() == shownAnswerLine() ? ShowAnswer::Shown : ShowAnswer::Silent);
        else if (socket.bytesAvailable() > kLongestLine)
            settle(ShowAnswer::Silent);
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        if (SocketFolder::peerIsThisUser(socket.socketDescriptor()))
            socket.write(showRequestLine());
        else
            settle(ShowAnswer::AnotherUsersProgram);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, readAnswer);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        readAnswer(); // an answer may arrive together with the end of the connection
        settle(ShowAnswer::NobodyListens);
    });
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        settle(socket.state() == QLocalSocket::ConnectedState ? ShowAnswer::Silent : ShowAnswer::NobodyListens);
    });
    timer.start(deadline.remainingTime());
    if (address.abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address.name);
    // If a handler settled during connectToServer, quit ran before exec, and a quit issued before
    // exec does not stop it, so exec is skipped.
    if (!answer)
        loop.exec();
    return *answer;
}

ShowAnswer askToShow(const QList<SocketAddress> &addresses, QDeadlineTimer deadline)
{
    ShowAnswer found = ShowAnswer::NobodyListens;
    for (const SocketAddress &address : addresses) {
        const ShowAnswer answer = askToShow(address, deadline);
        // AnotherUsersProgram is remembered, but the search goes on, since a copy of this user may
        // still answer at a later address.
        if (answer == ShowAnswer::Shown || answer == ShowAnswer::Silent)
            return answer;
        if (answer == ShowAnswer::AnotherUsersProgram)
            found = answer;
    }
    return found;
}

void waitInEventLoop(QDeadlineTimer until)
{
    QEventLoop loop;
    QTimer::singleShot(until.remainingTime(), &loop, &QEventLoop::quit);
    loop.exec();
}
