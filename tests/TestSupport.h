#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>

class Window1;
class QProcess;

// Every test program runs with its own empty preferences folder (a temporary
// folder as XDG_CONFIG_HOME) and the real application object.
int runTests(QObject *testObject, int argc, char **argv);

#define LUMENOR_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return runTests(&test, argc, argv);                                                                            \
    }

// The preferences folder of this run, and the data folder "Lumenor" inside it.
QString testPreferencesFolder();
QString testDataFolder();

// A freshly built and opened main window, with its two start-up timers stopped
// so that the timed maximize and the hiding of the wait label happen only when
// a test fires them.
Window1 *openMainWindow();
// The same window, shown and exposed on the screen.
Window1 *showMainWindow();
// Closes and destroys every window, so that the next test starts anew.
void destroyAllWindows();

// Answers the next modal window: `answer` gets it once it is up (shown and
// activated) and must close it. Returns immediately; the answer runs from a timer.
void whenModalShows(std::function<void(QWidget *)> answer);
// The same for the first window that `find` returns up.
void whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act);
// Presses the button with this text in the next message box and records its text.
void answerMessageBox(const QString &buttonText, QString *shownText = nullptr);
// Answers the next message boxes in turn, pressing one button text each, and records their texts.
void answerInTurn(QStringList buttonTexts, QStringList *shownTexts);
// Texts of every message box answered by answerEveryMessageBox since it started.
void answerEveryMessageBox(const QString &buttonText, QStringList *shownTexts);
// The same, pressing one button text each in turn, then `thenPress` (or closing the box).
void answerMessageBoxesInTurn(QStringList buttonTexts, QStringList *shownTexts, const QString &thenPress = QString());
void stopAnsweringMessageBoxes();

// The real program in a child process, with its own preferences folder (its
// data folder is "Lumenor" in it) and the offscreen platform; another build of
// it when `path` is given, with these arguments, and no file it writes larger
// than `fileSizeLimit`.
std::unique_ptr<QProcess> launchProgram(const QString &preferencesFolder, const QString &path = QString(),
                                        rlim_t fileSizeLimit = RLIM_INFINITY, const QStringList &arguments = {});
// The same, once it is up: its main window is built and its event loop answers
// a later copy's request. Null when it did not come up.
std::unique_ptr<QProcess> startRunningProgram(const QString &preferencesFolder, const QString &path = QString(),
                                               rlim_t fileSizeLimit = RLIM_INFINITY);
// Whether a copy holding that preferences folder answers a later copy's request.
bool programAnswers(const QString &preferencesFolder);

// The Bible text the program embeds.
QByteArray bibleText();

// While it lives, catches every http, https and mailto: address the program
// hands to the browser or the mail program, instead of opening it.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> opened;
    QStringList openedTexts() const;
    void startCatching();
    void stopCatching();
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// While it lives, opening an address fails as it does where no browser or
// mail program is installed: no handler is registered (the catcher given is
// paused), the search path is an empty folder and BROWSER is unset.
class NoBrowser
{
public:
    explicit NoBrowser(UrlCatcher *paused = nullptr);
    ~NoBrowser();
    NoBrowser(const NoBrowser &) = delete;
    NoBrowser &operator=(const NoBrowser &) = delete;

private:
    UrlCatcher *m_paused;
    QTemporaryDir m_emptyFolder;
    QByteArray m_path;
    std::optional<QByteArray> m_browser;
};

// A message box as the user saw it.
struct ShownMessage
{
    QString text;
    QPointer<QWidget> owner; // the window it belongs to
    bool selectable = false; // its text can be selected by mouse and keyboard
};
// Presses the button with this text in the next message box and records the box.
void answerMessageBox(const QString &buttonText, ShownMessage *shown);
