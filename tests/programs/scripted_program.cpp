// The real program, driven through its own windows by a script, so that a test
// can end it at a chosen moment: with a termination signal, or with the end of
// the desktop session (on SIGUSR1 it sends the application a Quit event, as
// Qt's session code does).
//
// Command line: the script's name, then the buttons that answer the message
// boxes in turn. Each box is reported on stdout as "box: TEXT"; the first box
// with no answer left is reported as "open: TEXT" and left open.
//
// Scripts (the test prepares the files: bookmark A at line 200, B at 400),
// each reporting "done: SCRIPT" when its last step has returned:
//   idle       nothing done
//   edit       B chosen, " B-edit" typed into its comment
//   add-at-A   edit, the text moved to line 200 by the program, Add Bookmark
//              "C" and Enter
//   close      edit, the main window closed
#include "bookmarks/MyBookmark.h"
#include "mainwindow/Window1.h"
#include "shell/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString script;
QStringList answers;
int sessionEndPipe[2] = {-1, -1};

void report(const char *what, const QString &text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("%s: %s\n", what, oneLine.toUtf8().constData());
    std::fflush(stdout);
}

void answerBoxes()
{
    static QPointer<QMessageBox> seen;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == seen)
        return;
    seen = box;
    if (answers.isEmpty()) {
        report("open", box->text());
        return;
    }
    report("box", box->text());
    const QString wanted = answers.takeFirst();
    for (QAbstractButton *button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == wanted) {
            QTimer::singleShot(0, button, &QAbstractButton::click);
            return;
        }
    report("no such button", wanted);
}

void typeIntoComment(Window1 *w, const QString &text)
{
    w->Comments()->setFocus();
    w->Comments()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Comments(), text);
}

void runScript(Window1 *w)
{
    if (script == QStringLiteral("idle")) {
        report("done", script);
        return;
    }
    w->Bookmarks()->setCurrentIndex(2);
    typeIntoComment(w, QStringLiteral(" B-edit"));
    if (script == QStringLiteral("add-at-A")) {
        w->EditField1()->setScrollPosition(200);
        QTest::mouseClick(w->AddBookmark(), Qt::LeftButton);
        MyBookmark *dialog = MyBookmarkInstance();
        QTest::keyClicks(dialog->BookmarkField(), QStringLiteral("C"));
        QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
    } else if (script == QStringLiteral("close")) {
        w->close();
    }
    report("done", script);
}

void endTheSessionOnSignal()
{
    if (::pipe2(sessionEndPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    std::signal(SIGUSR1, [](int) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(sessionEndPipe[1], &byte, 1);
    });
    auto *notifier = new QSocketNotifier(sessionEndPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        while (::read(sessionEndPipe[0], &byte, 1) > 0) {
        }
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
}

void startTheScriptOnceTheWindowShows()
{
    endTheSessionOnSignal();
    auto *boxes = new QTimer(qApp);
    QObject::connect(boxes, &QTimer::timeout, boxes, answerBoxes);
    boxes->start(20);
    auto *start = new QTimer(qApp);
    start->setInterval(50);
    QObject::connect(start, &QTimer::timeout, start, [start] {
        auto *main = qobject_cast<Window1 *>(findImplicitWindow(Window1::fullName()));
        if (!main || !main->isVisible())
            return;
        start->stop();
        runScript(main);
    });
    start->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTheScriptOnceTheWindowShows)

int main(int argc, char **argv)
{
    if (argc > 1)
        script = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i)
        answers << QString::fromLocal8Bit(argv[i]);
    return programEntry();
}
