/*
 * Sets up and drives the test programs. runTests gives each run a temporary preferences folder
 * through XDG_CONFIG_HOME, builds the application with its menu bar, runs the test object and then
 * tears windows and the menu bar down. Message boxes are answered from 10 ms timers that poll for
 * the active modal widget until it is up, then press a button by its text or close the box.
 * launchProgram and startRunningProgram start the program in a child process with its own
 * preferences folder, and programAnswers checks whether that copy answers a show request.
 * UrlCatcher and NoBrowser swap the QDesktopServices handlers for http, https and mailto.
 */
#include "TestSupport.h"
#include "data/EmbeddedData.h"
#include "mainwindow/Window1.h"
#include "shell/App.h"
#include "shell/MenuBar1.h"
#include "shell/ShowRequest.h"
#include "shell/SocketPlacement.h"
#include "shell/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace {
// Points at the folder on runTests' stack and is set only while runTests runs, so
// testPreferencesFolder and testDataFolder need a running runTests.
QTemporaryDir *preferences = nullptr;
// The one repeating timer of answerMessageBoxesInTurn, or null; starting a new one deletes the old
// one first.
QTimer *everyBoxTimer = nullptr;

// Buttons match once their '&' mnemonic markers are removed, so "&Yes" matches "Yes"; "<Escape>"
// sends the Escape key instead. False when no button matches, and callers then close the box.
bool pressButton(QWidget *modal, const QString &buttonText)
{
    if (buttonText == QStringLiteral("<Escape>")) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return true;
    }
    const auto buttons = modal->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text().remove(QLatin1Char('&')) == buttonText) {
            button->click();
            return true;
        }
    }
    return false;
}

// A window is up once the window system has given it the keyboard, as it does
// with every window it shows. That comes as an event of its own: a window
// closed before it arrives is activated afterwards, hidden, and the window
// below it is left inactive.
bool isUp(QWidget *window)
{
    return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle();
}

QString messageText(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    return {};
}
} // namespace

int runTests(QObject *testObject, int argc, char **argv)
{
    // A platform the caller set is kept; otherwise offscreen, so the tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    preferences = &folder;
    // Set before the application object exists, so every preference it reads or writes lands in
    // the temporary folder.
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    App app(argc, argv);
    app.setMenuBar(MenuBar1Instance());
    registerMenuHandlers();
    const int status = QTest::qExec(testObject, argc, argv);
    destroyAllWindows();
    releaseMenuBar1();
    preferences = nullptr;
    return status;
}

QString testPreferencesFolder() { return preferences->path(); }

QString testDataFolder() { return QDir(preferences->path()).filePath(QStringLiteral("Lumenor")); }

Window1 *openMainWindow()
{
    Window1 *window = Window1Instance();
    window->Timer1()->stop();
    window->WaitTimer()->stop();
    return window;
}

Window1 *showMainWindow()
{
    Window1 *window = openMainWindow();
    window->Show();
    // Null when the window is not exposed within QTest's default wait.
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

void destroyAllWindows()
{
    // The windows are collected first, behind QPointer: if deleting one window destroys another in
    // the list, that pointer reads null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget() && !qobject_cast<MenuBar1 *>(window))
            windows.append(window);
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
}

void whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    // The timer has no parent. It polls every 10 ms until find returns a window that is up, then
    // deletes itself with deleteLater.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, act] {
        QWidget *shown = find();
        if (!isUp(shown))
            return;
        // Stopped before act runs, because act may open a nested event loop. A running timer would
        // call act again from inside it.
        timer->stop();
        timer->deleteLater();
        act(shown);
    });
    timer->start();
}

void whenModalShows(std::function<void(QWidget *)> answer) { whenShown(&QApplication::activeModalWidget, std::move(answer)); }

void answerMessageBox(const QString &buttonText, QString *shownText)
{
    whenModalShows([buttonText, shownText](QWidget *modal) {
        if (shownText)
            *shownText = messageText(modal);
        // When no button has that text, the box is closed instead, so the code waiting on it goes
        // on.
        if (!pressButton(modal, buttonText))
            modal->close();
    });
}

void answerMessageBox(const QString &buttonText, ShownMessage *shown)
{
    whenModalShows([buttonText, shown](QWidget *modal) {
        shown->text = messageText(modal);
        shown->owner = modal->parentWidget();
        const auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const Qt::TextInteractionFlags selecting = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        // Looks for the label by Qt's object name for a message box label. It counts as selectable
        // only when both the mouse flag and the keyboard flag are set.
        shown->selectable = label && (label->textInteractionFlags() & selecting) == selecting;
        if (!pressButton(modal, buttonText))
            modal->close();
    });
}

void answerInTurn(QStringList buttonTexts, QStringList *shownTexts)
{
    if (buttonTexts.isEmpty())
        return;
    whenModalShows([buttonTexts, shownTexts](QWidget *modal) mutable {
        if (shownTexts)
            shownTexts->append(messageText(modal));
        const QString buttonText = buttonTexts.takeFirst();
        // The next timer is armed before this box is pressed. Pressing may open the next box in a
        // nested loop that only returns once that box is answered. For example, with "Yes" then
        // "OK", the first timer arms the one for OK and then presses Yes.
        answerInTurn(buttonTexts, shownTexts); // waits for the box that this answer may open
        if (!pressButton(modal, buttonText))
            modal->close();
    });
}

void answerEveryMessageBox(const QString &buttonText, QStringList *shownTexts)
{
    // With an empty list, every box gets buttonText.
    answerMessageBoxesInTurn({}, shownTexts, buttonText);
}

void answerMessageBoxesInTurn(QStringList buttonTexts, QStringList *shownTexts, const QString &thenPress)
{
    stopAnsweringMessageBoxes();
    everyBoxTimer = new QTimer;
    everyBoxTimer->setInterval(10);
    QObject::connect(everyBoxTimer, &QTimer::timeout, everyBoxTimer, [buttonTexts, shownTexts, thenPress]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        // Other modal dialogs are left alone; only message boxes are answered.
        if (!isUp(modal) || !qobject_cast<QMessageBox *>(modal))
            return;
        if (shownTexts)
            shownTexts->append(messageText(modal));
        // With the list "No" and thenPress "OK", the first box gets No and every later one gets
        // OK. An empty thenPress matches only a button with no text, so otherwise the box is
        // closed.
        const QString buttonText = buttonTexts.isEmpty() ? thenPress : buttonTexts.takeFirst();
        if (!pressButton(modal, buttonText))
            modal->close();
    });
    everyBoxTimer->start();
}

void stopAnsweringMessageBoxes()
{
    // Deleting null does nothing, so this can be called when no timer runs.
    delete everyBoxTimer;
    everyBoxTimer = nullptr;
}

std::unique_ptr<QProcess> launchProgram(const QString &preferencesFolder, const QString &path, rlim_t fileSizeLimit,
                                        const QStringList &arguments)
{
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), preferencesFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program->setProcessEnvironment(environment);
    // Runs in the child between fork and exec, so the settings apply to the program only.
    program->setChildProcessModifier([fileSizeLimit] {
        // A test runner started in the background may pass these on ignored.
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            ::signal(number, SIG_DFL);
        if (fileSizeLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the program
            // Soft and hard limits are set alike, so the program cannot raise its own limit.
            rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    // An empty path starts the build's own program.
    program->start(path.isEmpty() ? QStringLiteral(LUMENOR_PROGRAM_PATH) : path, arguments);
    return program;
}

bool programAnswers(const QString &preferencesFolder)
{
    const QString folder = QDir(preferencesFolder).filePath(QStringLiteral("Lumenor"));
    // Finds the socket addresses of a copy that holds the data folder "Lumenor" and asks it to
    // show itself, waiting at most 2.5 seconds.
    const ShowAnswer answer = askToShow(SocketPlacement::addressesOfARunningCopy(folder), QDeadlineTimer(2500));
    return answer == ShowAnswer::Shown;
}

std::unique_ptr<QProcess> startRunningProgram(const QString &preferencesFolder, const QString &path, rlim_t fileSizeLimit)
{
    std::unique_ptr<QProcess> program = launchProgram(preferencesFolder, path, fileSizeLimit);
    bool up = false;
    // Polls for up to a minute until the program answers or ends. A single poll can itself take up
    // to 2.5 seconds.
    const bool settled = QTest::qWaitFor(
        [&] {
            up = program->state() == QProcess::Running && programAnswers(preferencesFolder);
            return up || program->state() == QProcess::NotRunning;
        },
        60000);
    if (!settled || !up) {
        // The program's stderr goes into the warning, so the test log shows why it did not come
        // up.
        qWarning("The program did not come up: %s", program->readAllStandardError().constData());
        return nullptr;
    }
    return program;
}

QByteArray bibleText() { return embeddedBibleText(); }

static const char *const kCaughtSchemes[] = {"http", "https", "mailto"};

UrlCatcher::UrlCatcher() { startCatching(); }

UrlCatcher::~UrlCatcher() { stopCatching(); }

void UrlCatcher::startCatching()
{
    // Each address is handed to the slot "open" by name, which appends it to opened.
    for (const char *scheme : kCaughtSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

void UrlCatcher::stopCatching()
{
    for (const char *scheme : kCaughtSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

NoBrowser::NoBrowser(UrlCatcher *paused) : m_paused(paused), m_path(qgetenv("PATH"))
{
    if (qEnvironmentVariableIsSet("BROWSER"))
        m_browser = qgetenv("BROWSER");
    for (const char *scheme : kCaughtSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    // PATH becomes an empty temporary folder, so no browser or mail program can be found on it.
    qputenv("PATH", QFile::encodeName(m_emptyFolder.path()));
    qunsetenv("BROWSER");
}

NoBrowser::~NoBrowser()
{
    qputenv("PATH", m_path);
    if (m_browser)
        qputenv("BROWSER", *m_browser);
    if (m_paused)
        m_paused->startCatching();
}

QStringList UrlCatcher::openedTexts() const
{
    QStringList texts;
    for (const QUrl &url : opened)
        texts.append(url.toString());
    return texts;
}
