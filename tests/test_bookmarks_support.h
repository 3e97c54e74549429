#pragma once
// Files and steps shared by the bookmark tests.
#include "TestSupport.h"
#include "bookmarks/MyBookmark.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bookmarkTest {

inline QString dataFile(const QString &name) { return QDir(testDataFolder()).filePath(name); }

inline void emptyDataFolder()
{
    QDir(testDataFolder()).removeRecursively();
    QDir().mkpath(testDataFolder());
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeList(const QByteArray &bytes) { writeFile(dataFile(QStringLiteral("lumenor.txt")), bytes); }
inline QByteArray listBytes() { return readFile(dataFile(QStringLiteral("lumenor.txt"))); }
inline QString commentPath(const QString &key) { return dataFile(key + QStringLiteral("1.txt")); }
inline void writeComment(const QString &key, const QByteArray &bytes) { writeFile(commentPath(key), bytes); }
inline QByteArray commentBytes(const QString &key) { return readFile(commentPath(key)); }
// A comment file its owner may write but not read, until makeReadableAgain.
inline void writeUnreadableComment(const QString &key, const QByteArray &bytes)
{
    writeComment(key, bytes);
    QFile::setPermissions(commentPath(key), QFile::WriteOwner);
}
inline void makeReadableAgain(const QString &key)
{
    QFile::setPermissions(commentPath(key), QFile::ReadOwner | QFile::WriteOwner);
}

inline QStringList bookmarkNames(Window1 *w)
{
    QStringList rows;
    for (int i = 0; i < w->Bookmarks()->ListCount(); ++i)
        rows << w->Bookmarks()->List(i);
    return rows;
}

inline QStringList bookmarkPositions(Window1 *w)
{
    QStringList rows;
    for (int i = 0; i < w->ScrollList()->ListCount(); ++i)
        rows << w->ScrollList()->Cell(i, 0);
    return rows;
}

// Chooses a row of the bookmark menu as a pick in its list does.
inline void chooseBookmark(Window1 *w, int row) { w->Bookmarks()->setCurrentIndex(row); }

// The user's edit of the comment field: typed at its end.
inline void typeComment(Window1 *w, const QString &text)
{
    w->Comments()->setFocus();
    w->Comments()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Comments(), text);
}

// Opens the name dialog with Add Bookmark, types the name and presses Enter.
inline MyBookmark *openNameDialog(Window1 *w)
{
    QTest::mouseClick(w->AddBookmark(), Qt::LeftButton);
    return MyBookmarkInstance();
}

inline void addBookmark(Window1 *w, const QString &name)
{
    MyBookmark *dialog = openNameDialog(w);
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        QTest::keyClicks(dialog->BookmarkField(), name);
    } else {
        // Text beyond the keyboard's keys arrives from the input method.
        QInputMethodEvent typed;
        typed.setCommitString(name);
        QApplication::sendEvent(dialog->BookmarkField(), &typed);
    }
    QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
}

// Every file written while this lives may hold at most `bytes` bytes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

// While it lives, file permissions bind this process even when it runs as the
// superuser: the overrides of read, write and search permission leave its
// effective capabilities (they stay permitted, so they come back afterwards),
// and access() checks with the effective ones, as for any other user, instead
// of with the permitted ones.
class PermissionsBind
{
public:
    PermissionsBind()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
        m_savedBits = prctl(PR_GET_SECUREBITS);
        m_bitsChanged = m_savedBits >= 0 && prctl(PR_SET_SECUREBITS, m_savedBits | SECBIT_NO_SETUID_FIXUP) == 0;
    }
    ~PermissionsBind()
    {
        if (m_bitsChanged)
            prctl(PR_SET_SECUREBITS, m_savedBits);
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
    int m_savedBits = 0;
    bool m_bitsChanged = false;
};

// Whether a file without read permission is unreadable here (false for a
// superuser whose overrides could not be dropped).
inline bool permissionsBind()
{
    const QString path = QDir(testPreferencesFolder()).filePath(QStringLiteral("unreadable probe"));
    QFile::remove(path);
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QFile::setPermissions(path, QFile::WriteOwner);
    const bool binds = !probe.open(QIODevice::ReadOnly);
    QFile::remove(path);
    return binds;
}

} // namespace bookmarkTest
