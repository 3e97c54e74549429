#include "bookmarks/BookmarkFile.h"
#include "bookmarks/MyBookmark.h"
#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QFile>

namespace {

QString listFilePath() { return QDir(dataFolder()).filePath(QStringLiteral("lumenor.txt")); }

} // namespace

void Window1::LoadBookmarks()
{
    const QList<BookmarkEntry> entries = readBookmarkFile(listFilePath());
    QStringList names;
    QStringList positions;
    for (const BookmarkEntry &entry : entries) {
        names.append(entry.name);
        positions.append(entry.position);
    }
    Bookmarks()->AddRows(names);
    ScrollList()->AddRows(positions);
    m_bookmarkListReadWhole = true;
}

void Window1::SaveBookmarks()
{
    if (!m_bookmarkListReadWhole) {
        // The file may hold bookmarks this run never saw: it is left as it was.
        if (Bookmarks()->ListCount() > 1)
            throw ProgramError(QStringLiteral("IOException"),
                               QStringLiteral("The bookmarks added in this session were not saved: the bookmark list \"%1\" "
                                              "could not be read when the program started, so it was left as it was.")
                                   .arg(QDir::toNativeSeparators(listFilePath())));
        return;
    }
    // A counter of its own: the chosen bookmark's row must survive a save that
    // does not end the program (a close the user cancels, a save after an add).
    QList<BookmarkEntry> entries;
    for (int row = 1; row <= Bookmarks()->ListCount() - 1; ++row)
        entries.append({Bookmarks()->List(row), ScrollList()->Cell(row, 0)});
    writeBookmarkFile(listFilePath(), entries);
    m_bookmarkListChanged = false;
}

void Window1::saveBookmarksNow()
{
    // Every add and delete comes here: the file differs until it is written.
    m_bookmarkListChanged = true;
    try {
        SaveBookmarks();
    } catch (const ProgramError &error) {
        // A list that was never read whole is not written later either.
        const QString later = m_bookmarkListReadWhole
            ? QStringLiteral("\n\nThe bookmarks stay in the list; they are saved again at the next change "
                             "and when the program closes.")
            : QString();
        showMessage(error.message() + later);
    }
}

void Window1::AddBookmark_Action()
{
    MyBookmark *dialog = MyBookmarkInstance();
    dialog->BookmarkField()->SetText(QString());
    setDefaultButton(dialog->Enter(), false);
    dialog->Show();
}

void Window1::Bookmarks_Change()
{
    if (state.suppressBookmarkChange) {
        state.suppressBookmarkChange = false;
        return;
    }
    // Back to the row whose text stays in the field, still marked as edited,
    // so that a later save or the close keeps it.
    try {
        if (!m_commentOwner.offerEdit(true)) {
            m_commentOwner.showFieldsRowInMenu();
            return;
        }
    } catch (const ProgramError &) {
        m_commentOwner.showFieldsRowInMenu(); // the edit could not be stored
        throw;
    }
    state.posText = ScrollList()->Cell(Bookmarks()->ListIndex(), 0);
    state.currentKey = state.posText;
    EditField1()->setScrollPosition(textToWholeNumber(state.posText));
    m_commentOwner.showRow(Bookmarks()->ListIndex());
    state.suppressBookmarkChange = false;
    if (EditField1()->ScrollPosition() == 0) {
        Book()->SetText(QStringLiteral("OT: Genesis"));
        Book()->repaint();
    }
}

void Window1::DeleteBookmark_Action()
{
    const int row = Bookmarks()->ListIndex();
    if (row <= 0)
        return;
    state.countFrom = askQuestion(QStringLiteral("Last chance - I'm going to delete the bookmark!"), kAskOkCancel);
    if (state.countFrom != kAnswerOk)
        return;
    state.posText = ScrollList()->Cell(row, 0);
    state.commentKey = state.posText;

    state.suppressBookmarkChange = true;
    Bookmarks()->RemoveRow(row);
    ScrollList()->RemoveRow(row);

    // The comment belongs to the position, so it stays while another bookmark has that position.
    bool positionStillUsed = false;
    for (int row = 1; row < ScrollList()->ListCount() && !positionStillUsed; ++row)
        positionStillUsed = ScrollList()->Cell(row, 0) == state.commentKey;
    state.commentFile = commentFilePath(dataFolder(), state.commentKey);
    if (!positionStillUsed && !state.commentFile.isEmpty())
        QFile::remove(state.commentFile);

    state.suppressBookmarkChange = false;
    // The user chose to delete the bookmark, and its unsaved edit with it.
    m_commentOwner.dropEdit();
    Bookmarks()->setListIndex(0);
    m_commentOwner.emptyField();
    saveBookmarksNow();
}
