/*
 * Tests the bookmark file layer without a window. It checks parseBookmarkList and
 * formatBookmarkList on fixed and random bytes, commentFilePath on positions that may or may not
 * name a file, and the read and write calls against real files in the data folder. init empties
 * that folder before every test function and data row, so each case sees only what it writes.
 * Failed reads and saves are expected as ProgramError, and several tests check its message.
 */
#include "test_bookmarks_support.h"
#include "bookmarks/BookmarkFile.h"
#include "platform/ErrorReport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bookmarkTest;
using Entries = QList<BookmarkEntry>;
Q_DECLARE_METATYPE(BookmarkEntry)

namespace {
// The explicit length keeps embedded NUL bytes, and each byte becomes the character of the same
// code.
QString latin1(const char *bytes, qsizetype size) { return QString::fromLatin1(bytes, size); }
} // namespace

class BookmarkFileTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt runs init before each data row too, so no case sees another's files.
    void init() { emptyDataFolder(); }

    void readerTakesWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Entries>("expected");
        QTest::newRow("empty file") << QByteArray() << Entries{};
        // An empty name line ends the list, which drops the whole pair after it.
        QTest::newRow("ends at the first empty name")
            << QByteArray("A\n100\n\nB\n200\n") << Entries{{"A", "100"}};
        // A trailing name is kept with an empty position, with or without its line end.
        QTest::newRow("name without a position line") << QByteArray("A\n100\nB\n") << Entries{{"A", "100"}, {"B", ""}};
        QTest::newRow("last line without its line end") << QByteArray("A\n100\nB") << Entries{{"A", "100"}, {"B", ""}};
        QTest::newRow("position without its line end") << QByteArray("A\n100") << Entries{{"A", "100"}};
        // CR LF and a lone CR each end one line, so no CR is left in a name or position.
        QTest::newRow("CR LF and lone CR line ends") << QByteArray("A\r\n100\r\nB\r200\r") << Entries{{"A", "100"}, {"B", "200"}};
        QTest::newRow("lines taken verbatim") << QByteArray(" A \n 7x\n") << Entries{{" A ", " 7x"}};
        // Positions stay text, so overflow, signs, exponents and letters all pass through
        // unparsed.
        QTest::newRow("position beyond 32 bits and not a number")
            << QByteArray("A\n99999999999999999999\nB\n-3.5e9\nC\nabc\n")
            << Entries{{"A", "99999999999999999999"}, {"B", "-3.5e9"}, {"C", "abc"}};
        QTest::newRow("duplicate names") << QByteArray("A\n1\nA\n2\n") << Entries{{"A", "1"}, {"A", "2"}};
        QTest::newRow("UTF-8 names") << QByteArray("Psalm \xE2\x80\x94 23 \xF0\x9F\x93\x96\n5\n")
                                     << Entries{{QString::fromUtf8("Psalm \xE2\x80\x94 23 \xF0\x9F\x93\x96"), "5"}};
        // These bytes are not valid UTF-8, so each byte, the NUL included, is expected as one
        // character of the same code; the row above shows valid UTF-8 being decoded.
        QTest::newRow("binary bytes kept one character each")
            << QByteArray("\x00\xFF\xC3\n\x01\x80\n", 7)
            << Entries{{latin1("\x00\xFF\xC3", 3), latin1("\x01\x80", 2)}};
        // The byte-order mark is kept as the name U+FEFF, so reading goes on to B.
        QTest::newRow("a name that is only a byte-order mark is not empty")
            << QByteArray("\xEF\xBB\xBF\n5\nB\n6\n") << Entries{{QString(QChar(0xFEFF)), "5"}, {"B", "6"}};
    }
    void readerTakesWhatItCan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Entries, expected);
        QCOMPARE(parseBookmarkList(bytes), expected);
    }

    void whatTheReaderKeepsIsWrittenBackAsItWasRead()
    {
        // Any bytes at all, weighted toward line ends so that many pairs form.
        QRandomGenerator random(20240611);
        const char alphabet[] = {'\n', '\r', '\n', '0', '7', 'A', ' ', '\0', char(0xC3), char(0xA9), char(0xFF), char(0xEF), char(0xBB), char(0xBF)};
        for (int round = 0; round < 3000; ++round) {
            // Lengths run from 0 to 79, and every byte is overwritten below, so Uninitialized is
            // harmless.
            QByteArray bytes(random.bounded(0, 80), Qt::Uninitialized);
            for (char &c : bytes)
                c = random.bounded(4) == 0 ? char(random.bounded(256)) : alphabet[random.bounded(int(sizeof alphabet))];
            const Entries first = parseBookmarkList(bytes);
            for (const BookmarkEntry &entry : first) {
                // An empty name would have ended the list and a CR or LF would have ended the
                // line, so a kept name holds neither.
                QVERIFY(!entry.name.isEmpty());
                QVERIFY(!entry.name.contains(u'\n') && !entry.name.contains(u'\r'));
            }
            // Entries are compared, not bytes: formatting does not reproduce CR line ends or
            // dropped tails, but whatever was kept must parse back the same.
            QCOMPARE(parseBookmarkList(formatBookmarkList(first)), first);
        }
    }

    void commentFileStaysInTheDataFolder_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("fileName"); // empty: names no file
        // The name is the position with 1.txt appended, so 250 gives 2501.txt and an empty
        // position gives 1.txt.
        QTest::newRow("a position") << "250" << "2501.txt";
        QTest::newRow("empty position") << "" << "1.txt";
        QTest::newRow("the title row") << "Scroll Position" << "Scroll Position1.txt";
        QTest::newRow("not a number") << "abc" << "abc1.txt";
        QTest::newRow("two points") << ".." << "..1.txt";
        // From this row on, a slash, backslash, colon, NUL or tab in the position makes
        // commentFilePath return an empty path.
        QTest::newRow("climbs out") << "../../x" << "";
        QTest::newRow("a separator") << "a/b" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("backslash") << "..\\x" << "";
        QTest::newRow("drive") << "C:x" << "";
        QTest::newRow("NUL") << QString::fromLatin1("5\0/", 3) << "";
        QTest::newRow("tab") << "5\t" << "";
    }
    void commentFileStaysInTheDataFolder()
    {
        QFETCH(QString, position);
        QFETCH(QString, fileName);
        const QString path = commentFilePath(testDataFolder(), position);
        if (fileName.isEmpty()) {
            QVERIFY2(path.isEmpty(), qPrintable(path));
            return;
        }
        QCOMPARE(path, dataFile(fileName));
        // The file must sit in the data folder itself, not in a subfolder or a parent.
        QCOMPARE(QFileInfo(path).absoluteDir(), QDir(testDataFolder()));
    }

    void aListOfAnySizeIsReadWhole()
    {
        const QByteArray pair("Bookmark\n123456\n");
        QByteArray bytes;
        // 16-byte pairs are added until the size passes 12 MiB; at exactly 12582912 bytes one more
        // pair goes on, giving 786433 pairs and 12582928 bytes.
        while (bytes.size() <= 12 * 1024 * 1024)
            bytes += pair;
        bytes += "Last\n7\n";
        writeList(bytes);
        const Entries entries = readBookmarkFile(dataFile("lumenor.txt"));
        // Without the 7 bytes of Last only pairs remain, so (12582935 - 7) / 16 = 786433, and Last
        // makes 786434.
        QCOMPARE(entries.size(), (bytes.size() - 7) / pair.size() + 1);
        QCOMPARE(entries.last(), (BookmarkEntry{"Last", "7"}));
        // Every input line ends in a line feed, so formatting must give back the same bytes.
        QCOMPARE(formatBookmarkList(entries), bytes);
    }

    // Nothing but an ordinary file is opened: a pipe would make the start wait
    // for a writer without end, and /dev/zero would be read without end. A
    // file far larger than any the program writes is not read at all: the
    // list's is sized just over its bound, and so is the comment's.
    void onlyOrdinaryFilesOfASizeTheProgramWritesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a pipe") << "pipe" << "not an ordinary file";
        QTest::newRow("a link to an endless device") << "link to /dev/zero" << "not an ordinary file";
        QTest::newRow("a folder") << "folder" << "not an ordinary file";
        QTest::newRow("one byte over the largest size") << "too large" << "far larger than any such file this program writes";
    }
    void onlyOrdinaryFilesOfASizeTheProgramWritesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Pairs each file with its size bound and the call that reads it, so each row is tried on
        // both the list and a comment file.
        struct File
        {
            QString path;
            qint64 largest;
            std::function<void()> read;
        };
        const File files[] = {
            {dataFile("lumenor.txt"), kLargestBookmarkListBytes, [] { readBookmarkFile(dataFile("lumenor.txt")); }},
            {commentPath("7"), kLargestCommentBytes, [] { readCommentFile(commentPath("7")); }}};
        for (const File &file : files) {
            const QByteArray name = QFile::encodeName(file.path);
            if (kind == QStringLiteral("pipe")) {
                QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            } else if (kind == QStringLiteral("folder")) {
                QVERIFY(QDir().mkpath(file.path));
            } else if (kind == QStringLiteral("too large")) {
                QFile sparse(file.path); // no block of it is written
                QVERIFY(sparse.open(QIODevice::WriteOnly));
                QVERIFY(sparse.resize(file.largest + 1));
            } else {
                // The link leads to a character device, so the read must judge the file the link
                // names, not the link.
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file.path));
            }
        }
        for (const File &file : files) {
            try {
                file.read();
                QFAIL("read");
            } catch (const ProgramError &error) {
                QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
                // The size uses English grouping, so a bound of 999999 would be reported as
                // 1,000,000 bytes.
                const QString size = QLocale(QLocale::English).toString(file.largest + 1) + QStringLiteral(" bytes");
                if (kind == QStringLiteral("too large")) // with the size it has
                    QVERIFY2(error.message().contains(size), qPrintable(error.message()));
            }
        }
    }

    // A process without a controlling terminal that leads its session takes
    // the first terminal it opens as its own, unless told not to: the read of
    // a terminal named as a comment file must leave the program without one.
    void aTerminalReadIsNeverTakenAsTheControllingTerminal()
    {
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0)
            QSKIP("no pseudo-terminal can be made here");
        // grantpt and unlockpt must succeed before the other side, named by ptsname, can be
        // opened.
        QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        const QString path = commentPath("7");
        QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(terminal)), path));
        // The read runs in a child so that setsid does not detach the test process from its
        // session.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // setsid leaves the child leading a session with no controlling terminal, which is the
        // state the test needs.
        if (child == 0) {
            ::setsid();
            bool refused = false;
            try {
                readCommentFile(path);
            } catch (const ProgramError &) {
                refused = true;
            }
            // /dev/tty opens only for a process that has a controlling terminal, so this tells
            // whether the read gave it one.
            const bool ownTerminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0;
            ::_exit(!refused ? 2 : ownTerminal ? 1 : 0);
        }
        // The child exits with 2 if the read did not throw, 1 if it threw but the child gained a
        // terminal, and 0 otherwise; _exit skips atexit handlers and stdio flushing, which belong
        // to the parent's test run.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::close(terminal);
        QVERIFY(WIFEXITED(status));
        QVERIFY2(WEXITSTATUS(status) != 2, "the terminal was read");
        QVERIFY2(WEXITSTATUS(status) == 0, "the read made the terminal the process's own");
    }

    void missingListFileReadsAsNoBookmarks() { QVERIFY(readBookmarkFile(dataFile("lumenor.txt")).isEmpty()); }

    void savingReplacesTheListWhole()
    {
        writeList("Old\n1\n");
        writeBookmarkFile(dataFile("lumenor.txt"), {{"New", "2"}, {"Two", "3"}});
        QCOMPARE(listBytes(), QByteArray("New\n2\nTwo\n3\n"));
        // Only the list remains, so the save leaves no side file behind.
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), QStringList{"lumenor.txt"});
    }

    void aFailedSaveKeepsTheOldFile()
    {
        const QByteArray old("Genesis\n0\nExodus\n4021\n");
        writeList(old);
        writeComment("7", "old comment");
        {
            // Both saves must throw while limit lives, and the braces end it before the files are
            // read back.
            FileSizeLimit limit(4);
            QVERIFY_THROWS_EXCEPTION(ProgramError, writeBookmarkFile(dataFile("lumenor.txt"), {{"Longer than four bytes", "1"}}));
            QVERIFY_THROWS_EXCEPTION(ProgramError, writeCommentFile(commentPath("7"), "a new comment"));
        }
        QCOMPARE(listBytes(), old);
        QCOMPARE(commentBytes("7"), QByteArray("old comment"));
        // 71.txt is the comment file for position 7, and neither failed save left another file.
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), (QStringList{"71.txt", "lumenor.txt"}));
    }

    // A saved file takes the old one's permissions, but its owner can always
    // read it back and save it again. The saves run with permissions binding
    // as for any user, but for a file its owner may not write, which only the
    // superuser can save over.
    void aSavedFileIsReadableAndWritableByItsOwner_data()
    {
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<bool>("asTheSuperuser");
        QTest::addColumn<int>("savedMode");
        // 0200 gains the owner's read bit and becomes 0600.
        QTest::newRow("write-only") << 0200 << false << 0600;
        // 0000 also ends as 0600, and this row alone runs without the bind.
        QTest::newRow("no permissions at all") << 0000 << true << 0600;
        QTest::newRow("readable by all kept") << 0644 << false << 0644;
        QTest::newRow("owner only kept") << 0600 << false << 0600;
    }
    void aSavedFileIsReadableAndWritableByItsOwner()
    {
        QFETCH(int, oldMode);
        QFETCH(bool, asTheSuperuser);
        QFETCH(int, savedMode);
        if (asTheSuperuser && ::geteuid() != 0)
            QSKIP("only the superuser can save over a file its owner may not write");
        writeList("Old\n1\n");
        writeComment("7", "old comment");
        for (const QString &path : {dataFile("lumenor.txt"), commentPath("7")})
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        {
            // The optional holds a PermissionsBind only for rows not run as the superuser, and the
            // braces end it before the modes are checked.
            std::optional<PermissionsBind> bind;
            if (!asTheSuperuser)
                bind.emplace();
            writeBookmarkFile(dataFile("lumenor.txt"), {{"New", "2"}});
            writeCommentFile(commentPath("7"), "new comment");
        }
        for (const QString &path : {dataFile("lumenor.txt"), commentPath("7")}) {
            struct stat status = {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            // Masking with 07777 drops the file type bits, and both sides print in octal, so a
            // failure shows, say, 644 against 600.
            QCOMPARE(QString::number(status.st_mode & 07777, 8), QString::number(savedMode, 8));
        }
        PermissionsBind bind;
        Entries list;
        QString comment;
        QVERIFY_THROWS_NO_EXCEPTION(list = readBookmarkFile(dataFile("lumenor.txt")));
        QVERIFY_THROWS_NO_EXCEPTION(comment = readCommentFile(commentPath("7")));
        QCOMPARE(list, (Entries{{"New", "2"}}));
        QCOMPARE(comment, QString("new comment"));
    }

    void savingMakesAMissingDataFolder()
    {
        QDir(testDataFolder()).removeRecursively();
        // The folder was just removed, so the save must create it before writing 91.txt.
        writeCommentFile(commentPath("9"), "kept");
        QCOMPARE(commentBytes("9"), QByteArray("kept"));
    }

    void commentTextIsStoredExactly()
    {
        const QString comment = QStringLiteral("first\n\n\tsecond \u00e9\U0001F4D6\n");
        writeCommentFile(commentPath("12"), comment);
        // The file holds the UTF-8 of the text, with no added line end or byte-order mark.
        QCOMPARE(commentBytes("12"), comment.toUtf8());
        QCOMPARE(readCommentFile(commentPath("12")), comment);
        writeCommentFile(commentPath("12"), QString());
        QCOMPARE(commentBytes("12"), QByteArray());
    }
};

LUMENOR_TEST_MAIN(BookmarkFileTest)
#include "test_bookmarks_file.moc"
