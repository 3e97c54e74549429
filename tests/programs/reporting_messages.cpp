// The real program, which writes the text of every message box it shows to
// stderr and then presses the box's OK button: a test in another process
// reads there what the user was told, and no box waits for an answer.
#include "shell/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

class MessageReporter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            std::fprintf(stderr, "message box: %s\n", box->text().toLocal8Bit().constData());
            std::fflush(stderr);
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

void reportMessageBoxes() { qApp->installEventFilter(new MessageReporter(qApp)); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(reportMessageBoxes)

int main() { return programEntry(); }
