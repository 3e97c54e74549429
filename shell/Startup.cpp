#include "shell/Startup.h"
#include "help/MenuBar2.h"
#include "mainwindow/Window1.h"
#include "shell/App.h"
#include "shell/MenuBar1.h"


FileType *textFileType = nullptr;

namespace {
int argumentCount = 1;
char programName[] = "lumenor";
char *arguments[] = {programName, nullptr};
App *application = nullptr;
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
    runGuarded([] { openDefaultWindow(); });
    runGuarded([] { application->Event_Open(); });
    runGuarded([] { application->exec(); });
}

void releaseModuleGlobals()
{
    delete textFileType;
    textFileType = nullptr;
    releaseMenuBar1();
    releaseMenuBar2();
}

int programEntry()
{
    runApplication();
    releaseModuleGlobals();
    qDeleteAll(QApplication::topLevelWidgets());
    delete application;
    application = nullptr;
    return 0;
}
