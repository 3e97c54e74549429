#pragma once
#include "platform/MenuTable.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <functional>

class QMenuBar;

// The application object: its Open event, the menu handlers registered by
// menu-item name, the application's menu bar and the version properties.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);

    void Constructor() {}
    void Event_Open();

    bool CheckforUpdateCheckNow_Action();
    bool HelpShow_Action();
    bool LumenorHelpAbout_Action();
    bool FilePrintHelp_Action();

    using MenuHandler = std::function<bool()>;
    void AddMenuHandler(const QString &itemName, MenuHandler handler);
    // Runs the handler registered under the item's name; false when there is none.
    bool runMenuHandler(const QString &itemName);
    static void menuItemChosen(const QString &itemName, ItemClass itemClass);

    QMenuBar *MenuBar() const { return m_menuBar; }
    void setMenuBar(QMenuBar *bar) { m_menuBar = bar; }

    static int MajorVersion() { return LUMENOR_MAJOR_VERSION; }
    static int MinorVersion() { return LUMENOR_MINOR_VERSION; }
    static int BugVersion() { return LUMENOR_BUG_VERSION; }
    static QString ShortVersion() { return QStringLiteral(LUMENOR_VERSION_TEXT); }
    static QString LongVersion() { return QStringLiteral(LUMENOR_VERSION_TEXT); }

    // The quit command: the main window closes, and its close ends the program.
    void Quit();
    // Ends the event loop on the program's own decision, with the exit status
    // the program ends with (1: something could not be saved). Any other Quit
    // comes from outside, from the end of the desktop session.
    void endProgram(int status);
    bool isEnding() const { return m_ending; }
    int endStatus() const { return m_endStatus; }

private:
    bool m_ending = false;
    int m_endStatus = 0;
    QHash<QString, MenuHandler> m_menuHandlers;
    QPointer<QMenuBar> m_menuBar;
};

App *AppInstance();
