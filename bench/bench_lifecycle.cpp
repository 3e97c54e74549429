// The main window coloured and painted from nothing, and one resize step of the
// maximized window (every control rescaled, the text re-wrapped, a frame
// painted), each beside a QPlainTextEdit doing the same work.
#include "BenchHarness.h"
#include "PlainTextPeer.h"

#include "data/EmbeddedData.h"
#include "mainwindow/Window1.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {

volatile int sink = 0;

// A QPointer nulls itself when the window is deleted, so maximizedWindow then builds a fresh one.
QPointer<Window1> maximized;
QPlainTextEdit *peer = nullptr;
// Each flag flips every pass, so the size alternates between two values and every pass changes
// something.
bool windowWider = false;
bool peerWider = false;

Window1 *maximizedWindow()
{
    if (!maximized) {
        maximized = new Window1;
        maximized->open();
        maximized->Timer1()->stop();
        maximized->WaitTimer()->stop();
        maximized->Show();
        maximized->Maximize();
        // Painting the first frame here keeps that initial paint out of the first timed pass.
        maximized->grab();
    }
    return maximized;
}

QPlainTextEdit &maximizedPeer()
{
    if (!peer) {
        peer = new QPlainTextEdit;
        peer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        peer->setPlainText(QString::fromLatin1(embeddedBibleText()));
        colourRedLetters(*peer);
        // The peer takes the reading area's size and its rounded text size, so both wrap the same
        // text at the same width.
        peer->resize(maximizedWindow()->EditField1()->size());
        peer->setFont(readerFont(qRound(maximizedWindow()->EditField1()->TextSize())));
        // Laid out once here, so a timed pass re-lays out rather than starting from nothing.
        layOutAll(*peer);
    }
    return *peer;
}

} // namespace

LUMENOR_BENCH({"coloured startup (QPlainTextEdit peer): built, coloured, laid out, painted", nullptr,
               [] {
                   // Built inside the body, so each of the 3 passes times everything from
                   // construction to paint, including destruction at the end of the lambda.
                   QPlainTextEdit edit;
                   edit.setFont(readerFont(14));
                   edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                   edit.resize(330, 180);
                   edit.setPlainText(QString::fromLatin1(embeddedBibleText()));
                   colourRedLetters(edit);
                   sink = layOutAll(edit);
                   edit.grab();
               },
               3});
// Pairs this case with the startup case in bench_startup.cpp. The ratio prints only when both
// cases ran.
LUMENOR_COMPARE("startup: Window1 built, all lines known, first frame painted",
                "coloured startup (QPlainTextEdit peer): built, coloured, laid out, painted");

LUMENOR_BENCH({"resize step: maximized Window1 rescaled, re-wrapped, painted", [] { maximizedWindow(); },
               [] {
                   Window1 *w = maximizedWindow();
                   windowWider = !windowWider;
                   // The window grows by 24 × 16 pixels on one pass and shrinks back on the next.
                   w->resize(w->width() + (windowWider ? 24 : -24), w->height() + (windowWider ? 16 : -16));
                   sink = w->EditField1()->lineCount();
                   w->grab();
               },
               21});

LUMENOR_BENCH({"resize step (QPlainTextEdit peer): resized, re-laid out, painted", [] { maximizedPeer(); },
               [] {
                   QPlainTextEdit &edit = maximizedPeer();
                   peerWider = !peerWider;
                   edit.resize(edit.width() + (peerWider ? 12 : -12), edit.height() + (peerWider ? 8 : -8));
                   edit.setFont(readerFont(peerWider ? 16 : 15));
                   // A 1×1 grab delivers the pending resize before layOutAll counts the lines; the
                   // full grab after it paints the frame.
                   edit.grab(QRect(0, 0, 1, 1));
                   sink = layOutAll(edit);
                   edit.grab();
               },
               5});
LUMENOR_COMPARE("resize step: maximized Window1 rescaled, re-wrapped, painted",
                "resize step (QPlainTextEdit peer): resized, re-laid out, painted");
