#include "shell/Startup.h"
#include "help/MenuBar2.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "shell/App.h"
#include "shell/DataFolder.h"
#include "shell/EndRequests.h"
#include "shell/MenuBar1.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

#include <QPointer>
#include <QTimer>

FileType *textFileType = nullptr;

namespace {
int argumentCount = 1;
char programName[] = "lumenor";
char *arguments[] = {programName, nullptr};
App *application = nullptr;
EndRequests *endRequests = nullptr;
SingleInstance *singleInstance = nullptr;

void releaseSingleInstance()
{
    delete singleInstance;
    singleInstance = nullptr;
}

// A window still starting shows itself; a minimized one comes back as it was,
// maximized or not.
void bringMainWindowForward()
{
    ToolkitWindow *window = findImplicitWindow(Window1::fullName());
    if (window && window->isVisible())
        window->Show();
}

// False when another copy holds the data folder: it was asked to come
// forward, or the user was told that it runs.
bool becomeTheRunningCopy()
{
    QString folder;
    try {
        folder = ensureDataFolder();
    } catch (const ProgramError &) {
        return true; // App's Open event reports the missing preferences folder
    }
    singleInstance = new SingleInstance(folder);
    switch (singleInstance->claimFolder()) {
    case SingleInstance::Claim::RunningCopy:
        QObject::connect(singleInstance, &SingleInstance::showRequested, bringMainWindowForward);
        if (const QString problem = singleInstance->lockProblem(); !problem.isEmpty())
            QTimer::singleShot(0, qApp, [problem] { showMessage(problem); }); // once the main window is up
        return true;
    case SingleInstance::Claim::BroughtForward:
        return false;
    case SingleInstance::Claim::NoAnswer:
        showMessage(singleInstance->noAnswerMessage());
        return false;
    }
    return false;
}
} // namespace

void registerFileTypes()
{
    textFileType = new FileType;
    textFileType->Name = QStringLiteral("text");
    textFileType->Extensions = QStringLiteral(".txt");
    textFileType->MacType = QStringLiteral("TEXT");
    textFileType->MacCreator = QStringLiteral("????");
}

void createAppObject()
{
    // The command line is not read: the toolkit gets the program's name alone.
    application = new App(argumentCount, arguments);
    application->Constructor();
    application->setMenuBar(MenuBar1Instance());
}

void registerMenuHandlers()
{
    App *app = AppInstance();
    app->AddMenuHandler(QStringLiteral("CheckforUpdateCheckNow"), [app] { return app->CheckforUpdateCheckNow_Action(); });
    app->AddMenuHandler(QStringLiteral("HelpShow"), [app] { return app->HelpShow_Action(); });
    app->AddMenuHandler(QStringLiteral("LumenorHelpAbout"), [app] { return app->LumenorHelpAbout_Action(); });
    app->AddMenuHandler(QStringLiteral("FilePrintHelp"), [app] { return app->FilePrintHelp_Action(); });
}

void initialiseProgram()
{
    registerFileTypes();
    createAppObject();
    registerMenuHandlers();
}

void openDefaultWindow() { Window1Instance(); }

void runApplication()
{
    runGuarded([] { initialiseProgram(); });
    if (!application)
        return;
    endRequests = new EndRequests(releaseSingleInstance);
    // The display can be lost in any event loop from here on, a message box's
    // at start-up too, just as a termination signal can arrive in it.
    endRequests->watchExit();
    bool runningCopy = true;
    // The lock is taken before the main window reads the bookmark list.
    runGuarded([&runningCopy] { runningCopy = becomeTheRunningCopy(); });
    if (!runningCopy)
        return;
    runGuarded([] { openDefaultWindow(); });
    runGuarded([] { application->Event_Open(); });
    runGuarded([] { application->exec(); });
    endRequests->stopWatchingExit();
}

void releaseModuleGlobals()
{
    delete textFileType;
    textFileType = nullptr;
    releaseMenuBar1();
    releaseMenuBar2();
}

// Deletes the windows that nothing else owns; a window with a parent (a
// pop-up list of a menu, a dialog of a window) goes with its parent.
void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parent())
            windows.append(window);
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
}

int programEntry()
{
    // From the first moment: a signal that comes before the event loop runs
    // waits for it.
    TerminationSignals::catchSignals();
    runApplication();
    const int status = application ? application->endStatus() : 0;
    releaseModuleGlobals();
    deleteTopLevelWindows();
    delete endRequests;
    endRequests = nullptr;
    releaseSingleInstance();
    delete application;
    application = nullptr;
    return status;
}
