// The main window from nothing to the whole text shown with exact display
// lines, and the re-wrap after a change of width or text size, each beside a
// QPlainTextEdit doing the same work with its whole document laid out.
#include "BenchHarness.h"
#include "PlainTextPeer.h"

#include "data/EmbeddedData.h"
#include "mainwindow/Window1.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <cstdio>

namespace {

volatile int sink = 0;

Window1 *openWindow()
{
    if (auto *open = qobject_cast<Window1 *>(findImplicitWindow(Window1::fullName())))
        return open;
    Window1 *w = Window1Instance();
    w->Timer1()->stop();
    w->WaitTimer()->stop();
    return w;
}

// The window the start-up case built last. Only this one is ever deleted: other
// cases may hold the window they found open.
QPointer<Window1> builtWindow;

void dropBuiltWindow() { delete builtWindow.data(); }

// What the main window's accessor does when no main window is open.
Window1 *buildWindow()
{
    auto *w = new Window1;
    w->open();
    w->Timer1()->stop();
    w->WaitTimer()->stop();
    builtWindow = w;
    return w;
}

// Once per case, what the lines came to, so that a reader sees both did the same work.
void reportLines(const char *what, int lines)
{
    static QSet<QByteArray> reported;
    if (!reported.contains(what)) {
        reported.insert(what);
        std::printf("  (%s: %d display lines)\n", what, lines);
    }
}

// The Qt widget one would reach for, at the reading area's size and font, its
// text wrapped at the same 307 pixels.
class Peer
{
public:
    Peer()
    {
        m_edit.setFont(readerFont(14));
        m_edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_edit.setReadOnly(true);
        m_edit.document()->setDocumentMargin(3.5);
        m_edit.resize(330, 180);
        m_edit.setPlainText(QString::fromLatin1(embeddedBibleText()));
        m_edit.grab();
    }

    QPlainTextEdit &edit() { return m_edit; }

    int layOutAll() { return ::layOutAll(m_edit); }

private:
    QPlainTextEdit m_edit;
};

Peer *peer = nullptr;

Peer &sharedPeer()
{
    if (!peer)
        peer = new Peer;
    return *peer;
}

// Each case alternates between two sizes of its own, so that every pass changes something.
bool areaWider = false;
bool areaLarger = false;
bool peerWider = false;
bool peerLarger = false;

} // namespace

LUMENOR_BENCH({"startup: Window1 built, all lines known, first frame painted", [] { dropBuiltWindow(); },
               [] {
                   Window1 *w = buildWindow();
                   const int lines = w->EditField1()->lineCount();
                   w->grab();
                   reportLines("Window1 at the design size", lines);
                   sink = lines;
               },
               7});

LUMENOR_BENCH({"startup (QPlainTextEdit peer): built, laid out, painted", [] { delete peer; peer = nullptr; },
               [] {
                   Peer p;
                   const int lines = p.layOutAll();
                   reportLines("QPlainTextEdit at the design size", lines);
                   sink = lines;
               },
               5});
LUMENOR_COMPARE("startup: Window1 built, all lines known, first frame painted",
                "startup (QPlainTextEdit peer): built, laid out, painted");

LUMENOR_BENCH({"rewrap: reading area after a width change", [] { openWindow()->EditField1()->lineCount(); },
               [] {
                   ReaderTextArea *area = openWindow()->EditField1();
                   areaWider = !areaWider;
                   area->resize(areaWider ? 331 : 330, 180);
                   sink = area->lineCount();
               },
               21});

LUMENOR_BENCH({"rewrap (QPlainTextEdit peer): after a width change", [] { sharedPeer().layOutAll(); },
               [] {
                   QPlainTextEdit &edit = sharedPeer().edit();
                   peerWider = !peerWider;
                   edit.resize(peerWider ? 331 : 330, 180);
                   edit.grab(QRect(0, 0, 1, 1)); // delivers the pending resize
                   sink = sharedPeer().layOutAll();
               },
               5});
LUMENOR_COMPARE("rewrap: reading area after a width change", "rewrap (QPlainTextEdit peer): after a width change");

LUMENOR_BENCH({"rewrap: reading area after a text-size change", [] { openWindow()->EditField1()->lineCount(); },
               [] {
                   ReaderTextArea *area = openWindow()->EditField1();
                   areaLarger = !areaLarger;
                   area->setTextSize(areaLarger ? 15 : 14);
                   sink = area->lineCount();
               },
               21});

LUMENOR_BENCH({"rewrap (QPlainTextEdit peer): after a text-size change", [] { sharedPeer().layOutAll(); },
               [] {
                   QPlainTextEdit &edit = sharedPeer().edit();
                   peerLarger = !peerLarger;
                   edit.setFont(readerFont(peerLarger ? 15 : 14));
                   sink = sharedPeer().layOutAll();
               },
               5});
LUMENOR_COMPARE("rewrap: reading area after a text-size change",
                "rewrap (QPlainTextEdit peer): after a text-size change");
