#pragma once
#include <QObject>
#include <functional>

// The ends that cannot wait for the user: SIGTERM, SIGHUP and SIGINT, the end
// of the desktop session, and the exit() the toolkit takes when the X
// connection breaks. Each runs the main window's close's saves without a
// question, writes what could not be saved to stderr and ends the program at
// once, with status 0 when everything was saved and 1 when something could not
// be. The session's request to save, which also comes for a checkpoint, runs
// the same saves and nothing more.
class EndRequests : public QObject
{
    Q_OBJECT
public:
    // Needs the application object. releaseBeforeExit runs right before the
    // process ends on any of these paths.
    explicit EndRequests(std::function<void()> releaseBeforeExit, QObject *parent = nullptr);
    ~EndRequests() override;

    // From now until the event loop has returned (stopWatchingExit), an exit()
    // runs the saves and ends the program with their status.
    void watchExit();
    void stopWatchingExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endNow();
};
