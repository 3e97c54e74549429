// The update check on a feed of 1 MB, the most it reads: from the received
// bytes to the upgrade question or the current-version message on the screen,
// answered as soon as it shows, and the decoding and reading of the feed alone.
#include "BenchHarness.h"

#include "update/FeedText.h"
#include "update/VersionFeed.h"
#include "update/updateWindow.h"

#include <QApplication>
#include <QStringEncoder>
#include <QTimer>

namespace {

constexpr qsizetype kFeedSize = 1024 * 1024;

// A feed of exactly `size` bytes, 1 MB unless said: the element's body filled up with `filler`.
QByteArray megabyteFeed(const QByteArray &before, const QByteArray &filler, const QByteArray &after, qsizetype size = kFeedSize)
{
    QByteArray feed = before;
    while (feed.size() + filler.size() + after.size() <= size)
        feed += filler;
    feed += QByteArray(size - feed.size() - after.size(), ' ');
    return feed + after;
}

const QByteArray &longDescription()
{
    static const QByteArray feed = megabyteFeed("<CurrentVersion>3.1.0</CurrentVersion><Free>Yes</Free><Description>",
                                                "And the LORD spake unto Moses, saying, ", "</Description>");
    return feed;
}

const QByteArray &versionOfManyLines()
{
    static const QByteArray feed = megabyteFeed("<Description>Faster</Description><CurrentVersion>3.1.0", "\n", "</CurrentVersion>");
    return feed;
}

// The installed version, with a million empty fields after its third.
const QByteArray &versionOfManyFields()
{
    static const QByteArray feed = megabyteFeed("<CurrentVersion>3.0.0", ".", "</CurrentVersion>");
    return feed;
}

// Release notes of short lines, the most lines the question lays out.
const QByteArray &descriptionOfManyLines()
{
    static const QByteArray feed = megabyteFeed("<CurrentVersion>3.1.0</CurrentVersion><Description>", "Psalm\n", "</Description>");
    return feed;
}

// A long description in UTF-16 with a byte-order mark: 1 MB, half as many characters.
const QByteArray &utf16Description()
{
    static const QByteArray feed = [] {
        const QByteArray text = megabyteFeed("<CurrentVersion>3.1.0</CurrentVersion><Free>Yes</Free><Description>",
                                             "And the LORD spake unto Moses, saying, ", "</Description>", kFeedSize / 2 - 1);
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(QString::fromLatin1(text)));
    }();
    return feed;
}

// A 1 MB description in the encoding its XML declaration names.
const QByteArray &latin1Description()
{
    static const QByteArray feed = megabyteFeed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CurrentVersion>3.1.0</CurrentVersion><Description>",
                                                "Caf\xE9 na\xEFve, ", "</Description>");
    return feed;
}

volatile int sink = 0;

void read(const QByteArray &content)
{
    const VersionFeed feed = readFeed(feedText(content).value_or(QString()));
    sink = int(feed.description.size() + feed.version.size()) + int(isInstalledVersion(feed.version, 3, 0, 0));
}

// What the update window does with the reply, the question or message closed
// as soon as it shows.
void receive(const QByteArray &content)
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            modal->close();
    });
    answer.start(1);
    // Shown, as the version dialog shows it, and this content taken for the
    // reply to the request that the showing starts.
    setUpdateFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:9/Updates/lumenor.xml")));
    updateWindow *window = updateWindowInstance();
    window->show();
    window->hp()->Abort();
    window->hp_PageReceived(QString(), 200, {}, content);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

LUMENOR_BENCH({"update: read a 900 KB description", nullptr, [] { read(longDescription()); }, 9});
LUMENOR_BENCH({"update: read a version of 1 MB lines", nullptr, [] { read(versionOfManyLines()); }, 9});
LUMENOR_BENCH({"update: read a 1 MB feed in UTF-16", nullptr, [] { read(utf16Description()); }, 9});
LUMENOR_BENCH({"update: read a 1 MB feed declared ISO-8859-1", nullptr, [] { read(latin1Description()); }, 9});
LUMENOR_BENCH({"update: read a version of 1 MB fields", nullptr, [] { read(versionOfManyFields()); }, 9});
LUMENOR_BENCH({"update: question for a 900 KB description", nullptr, [] { receive(longDescription()); }, 9});
LUMENOR_BENCH({"update: question for a version of 1 MB lines", nullptr, [] { receive(versionOfManyLines()); }, 9});
LUMENOR_BENCH({"update: question for a description of 1 MB lines", nullptr, [] { receive(descriptionOfManyLines()); }, 9});
LUMENOR_BENCH({"update: message for a version of 1 MB fields", nullptr, [] { receive(versionOfManyFields()); }, 9});
