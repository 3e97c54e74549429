// A list of 100,000 bookmarks (about 4.7 MB) read and written by the program,
// beside reading and writing the same bytes with plain file calls.
#include "BenchHarness.h"

#include "bookmarks/BookmarkFile.h"
#include "mainwindow/Window1.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QPointer>
#include <cstdio>

namespace {

// Volatile, so the compiler cannot drop a body whose only result is stored here.
volatile qsizetype sink = 0;

const QByteArray &listBytes()
{
    // Built once, on first use. It holds 100,000 name-and-position line pairs; i = 3 gives
    // "Reading plan through the whole year, day 3 of many\n33\n".
    static const QByteArray bytes = [] {
        QByteArray list;
        for (int i = 1; i <= 100000; ++i)
            list += "Reading plan through the whole year, day " + QByteArray::number(i) + " of many\n"
                    + QByteArray::number(i * 11) + '\n';
        return list;
    }();
    return bytes;
}

// The main window's list file, which the window cases use; the plain cases use another
// file, so that no later benchmark opens a main window with 100,000 bookmarks.
QString windowListPath() { return QDir(dataFolder()).filePath(QStringLiteral("lumenor.txt")); }
QString listPath() { return QDir(dataFolder()).filePath(QStringLiteral("bench list.txt")); }

void writePlainList(const QString &path)
{
    // fopen does not create folders, so the data folder is made first.
    QDir().mkpath(dataFolder());
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::fwrite(listBytes().constData(), 1, size_t(listBytes().size()), file);
    std::fclose(file);
}

void writePlainListFile() { writePlainList(listPath()); }

QByteArray readPlainList()
{
    // Sized to the known list length, then shrunk to however many bytes fread returned.
    QByteArray bytes(listBytes().size(), Qt::Uninitialized);
    FILE *file = std::fopen(QFile::encodeName(listPath()).constData(), "rb");
    bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), file)));
    std::fclose(file);
    return bytes;
}

// A QPointer turns null when the window is deleted, which makes emptiedWindow build a new one.
QPointer<Window1> window;

Window1 *emptiedWindow()
{
    if (!window) {
        window = new Window1;
        window->open();
        // Both timers are stopped so they cannot fire inside timed passes.
        window->Timer1()->stop();
        window->WaitTimer()->stop();
    }
    // Back to the title rows alone, in one step each.
    const QString title = window->Bookmarks()->List(0);
    window->Bookmarks()->clear();
    window->Bookmarks()->AddRow(title);
    window->ScrollList()->setRowCount(1);
    return window;
}

} // namespace

// The prepare step rewrites the file before every one of the 11 passes, so each read starts from
// the same bytes.
LUMENOR_BENCH({"bookmark list (plain calls): 100,000 bookmarks read", writePlainListFile,
               [] { sink = readPlainList().size(); }, 11});
LUMENOR_BENCH({"bookmark list: 100,000 bookmarks read and parsed", writePlainListFile,
               [] { sink = readBookmarkFile(listPath()).size(); }, 11});
LUMENOR_COMPARE("bookmark list: 100,000 bookmarks read and parsed", "bookmark list (plain calls): 100,000 bookmarks read");

LUMENOR_BENCH({"bookmark list (plain calls): 100,000 bookmarks written", nullptr, writePlainListFile, 11});
LUMENOR_BENCH({"bookmark list: 100,000 bookmarks written", nullptr,
               [] {
                   // Parsed only on the first pass, so later passes time the formatting and saving
                   // alone. That slower pass sorts to an end of the 11 and leaves the median.
                   static const QList<BookmarkEntry> entries = parseBookmarkList(listBytes());
                   writeBookmarkFile(listPath(), entries);
               },
               11});
LUMENOR_COMPARE("bookmark list: 100,000 bookmarks written", "bookmark list (plain calls): 100,000 bookmarks written");

// Each pass writes the window's own list file and resets the window to its title row, so every
// load starts from the same state.
LUMENOR_BENCH({"bookmark list: 100,000 loaded into the main window", [] {
                   writePlainList(windowListPath());
                   emptiedWindow();
               },
               [] {
                   window->LoadBookmarks();
                   sink = window->Bookmarks()->ListCount();
               },
               5});
LUMENOR_COMPARE("bookmark list: 100,000 loaded into the main window", "bookmark list (plain calls): 100,000 bookmarks read");
// There is no prepare step: this case saves whatever the previous case in this file left loaded.
// Its finish deletes the window and removes both list files.
LUMENOR_BENCH({"bookmark list: 100,000 saved from the main window", nullptr, [] { window->SaveBookmarks(); }, 5, [] {
                   delete window.data();
                   QFile::remove(windowListPath());
                   QFile::remove(listPath());
               }});
LUMENOR_COMPARE("bookmark list: 100,000 saved from the main window", "bookmark list (plain calls): 100,000 bookmarks written");
