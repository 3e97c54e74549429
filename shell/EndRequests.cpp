#include "shell/EndRequests.h"
#include "mainwindow/Window1.h"
#include "platform/ToolkitWindow.h"
#include "shell/App.h"
#include "shell/TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
std::function<void()> releaseBeforeExit;
bool endInProgress = false;
bool exitWatched = false;

QString saveQuietly()
{
    auto *window = qobject_cast<Window1 *>(findImplicitWindow(Window1::fullName()));
    if (!window)
        return {};
    try {
        return window->saveWithoutQuestions();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

// Nobody is there to answer a message box: what was not saved goes to stderr.
// Returns whether everything was saved.
bool saveAndReport()
{
    const QString unsaved = saveQuietly();
    if (!unsaved.isEmpty())
        std::fprintf(stderr, "%s\n", unsaved.toLocal8Bit().constData());
    std::fflush(stderr);
    return unsaved.isEmpty();
}

bool saveAndRelease()
{
    const bool saved = saveAndReport();
    if (releaseBeforeExit)
        releaseBeforeExit();
    return saved;
}

// An exit() that the program did not take, such as the toolkit's when the X
// connection breaks, comes with its own status, which knows nothing of the
// saves: the process ends here with the saves' status, as on the other ends.
void saveAtExit()
{
    if (!exitWatched || endInProgress || !QCoreApplication::instance())
        return;
    endInProgress = true;
    const bool saved = saveAndRelease();
    ::_exit(saved ? 0 : 1);
}
} // namespace

EndRequests::EndRequests(std::function<void()> release, QObject *parent) : QObject(parent)
{
    releaseBeforeExit = std::move(release);
    connect(new TerminationSignals(this), &TerminationSignals::received, this, &EndRequests::endNow);
#if QT_CONFIG(sessionmanager)
    // The session asks the same for a checkpoint as for its end, so the program
    // only saves here; the end itself arrives as the Quit event below.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [] {
        if (!endInProgress)
            (void)saveAndReport();
    }, Qt::DirectConnection);
#endif
    qApp->installEventFilter(this);
}

bool EndRequests::eventFilter(QObject *watched, QEvent *event)
{
    // The user's Quit closes the main window, and only its close ends the
    // program. Any other Quit comes from outside, the session's end, also
    // while a question of the close is open: Qt would close every window with
    // its questions while nobody is there to answer them.
    if (watched == qApp && event->type() == QEvent::Quit) {
        auto *app = qobject_cast<App *>(qApp);
        if (!app || !app->isEnding())
            endNow();
    }
    return QObject::eventFilter(watched, event);
}

EndRequests::~EndRequests()
{
    stopWatchingExit();
    releaseBeforeExit = nullptr;
}

void EndRequests::watchExit()
{
    static const bool registered = [] {
        // The list of open windows is made before the hook is registered, so
        // that it is destroyed after the hook has run.
        findImplicitWindow(Window1::fullName());
        return std::atexit(saveAtExit) == 0;
    }();
    exitWatched = registered;
}

void EndRequests::stopWatchingExit() { exitWatched = false; }

void EndRequests::endNow()
{
    // A request that arrives again before the process has ended finds the
    // first one already ending it.
    if (endInProgress)
        return;
    endInProgress = true;
    const bool saved = saveAndRelease();
    // The request may arrive inside a modal message box's event loop. Returning
    // into the handler that opened it would run the rest of that handler (a
    // delete, another save) after the user has gone, so the process ends here:
    // the saves are complete and synchronous, and nothing else needs tearing down.
    ::_exit(saved ? 0 : 1);
}
