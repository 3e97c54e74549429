// The search and the jump through their real handlers, each beside a plain
// loop over the same bytes.
#include "BenchHarness.h"

#include "mainwindow/Window1.h"

#include <QCoreApplication>
#include <cstring>

namespace {

Window1 *window()
{
    static Window1 *w = nullptr;
    if (!w) {
        w = Window1Instance();
        w->Timer1()->stop();
        w->WaitTimer()->stop();
        w->Show();
        QCoreApplication::processEvents();
    }
    return w;
}

// A press and the repaint that follows it.
void press(QPushButton *button)
{
    button->click();
    QCoreApplication::processEvents();
}

void typeSearch(const char *search)
{
    window()->FindString()->SetText(QString::fromLatin1(search));
}

// Every occurrence, overlapping ones included, as the count steps one byte past each hit's start.
int memmemCount(const char *key)
{
    const QByteArray &text = window()->EditField1()->Text();
    const size_t keyLength = std::strlen(key);
    const char *at = text.constData();
    const char *end = at + text.size();
    int count = 0;
    while (const void *hit = memmem(at, size_t(end - at), key, keyLength)) {
        ++count;
        at = static_cast<const char *>(hit) + 1;
    }
    return count;
}

volatile int sink = 0;

} // namespace

LUMENOR_BENCH({"reading: Find LORD (6,652 hits), whole press", [] { typeSearch("LORD"); },
               [] { press(window()->Find()); }, 9});
LUMENOR_BENCH({"reading: memmem count of LORD", nullptr, [] { sink = memmemCount("LORD"); }, 9});
LUMENOR_COMPARE("reading: Find LORD (6,652 hits), whole press", "reading: memmem count of LORD");

// What a press costs beside the count: select, scroll, name the book, redraw.
LUMENOR_BENCH({"reading: Find Next LORD, whole press",
               [] {
                   typeSearch("LORD");
                   press(window()->Find());
               },
               [] { press(window()->FindAgain()); }, 9});

LUMENOR_BENCH({"reading: Find the (96,660 hits), whole press", [] { typeSearch("the"); },
               [] { press(window()->Find()); }, 9});
LUMENOR_BENCH({"reading: memmem count of the", nullptr, [] { sink = memmemCount("the"); }, 9});
LUMENOR_COMPARE("reading: Find the (96,660 hits), whole press", "reading: memmem count of the");

// The last verse occurs once: stepping back from it scans to the start of the text.
LUMENOR_BENCH({"reading: Find Previous from the end, no earlier hit",
               [] {
                   typeSearch("22:21 The grace");
                   press(window()->Find());
               },
               [] {
                   window()->FindPrevious_Action(); // the button is off at hit 1: run its handler
                   QCoreApplication::processEvents();
               },
               9});
LUMENOR_BENCH({"reading: backward memcmp loop over the text", nullptr,
               [] {
                   const QByteArray &text = window()->EditField1()->Text();
                   const char *key = "22:21 The grace";
                   qsizetype at = text.size() - 83; // just before the hit
                   while (at >= 0 && std::memcmp(text.constData() + at, key, 15) != 0)
                       --at;
                   sink = int(at);
               },
               9});
LUMENOR_COMPARE("reading: Find Previous from the end, no earlier hit", "reading: backward memcmp loop over the text");

LUMENOR_BENCH({"reading: Jump to Revelation 22:21",
               [] {
                   Window1 *w = window();
                   w->JumpMenu()->setListIndex(66);
                   w->Chap()->SetText(QStringLiteral("22"));
                   w->Verse()->SetText(QStringLiteral("21"));
               },
               [] { press(window()->Jump()); }, 9});
LUMENOR_BENCH({"reading: memmem of 22:21 from Revelation's start", nullptr,
               [] {
                   const QByteArray &text = window()->EditField1()->Text();
                   const qsizetype start = 4268048;
                   sink = memmem(text.constData() + start, size_t(text.size() - start), "22:21", 5) != nullptr;
               },
               9});
LUMENOR_COMPARE("reading: Jump to Revelation 22:21", "reading: memmem of 22:21 from Revelation's start");
