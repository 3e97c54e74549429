#pragma once
#include <QByteArray>
#include <QString>

// The values the main window's handlers share, from the window's opening to
// the end of the run. Nothing of it is saved between runs.
struct MainWindowState
{
    // Find Next starts here (1-based): one past the current hit.
    int searchFrom = 0;
    // While Find counts, the hits so far; afterwards the ordinal of the current hit.
    int hitNumber = 0;
    // Scratch value: the whole text as the last Find, Find Next or Jump read it,
    // a book name while the Jump menu fills, a line of the bookmark file.
    QByteArray scratchText;
    // The search string of the last Find or Find Next.
    QString findText;
    // The copy of the search field that Find counts, and where its next count starts (1-based).
    QString countText;
    int countFrom = 0;
    // 1-based position of the current hit; 0 when the last forward search found nothing.
    int matchPos = 0;
    // While set, the bookmark menu's change handler only clears this flag: the
    // program chose the row and settles the comment field itself.
    bool suppressBookmarkChange = false;
    // The position text of the bookmark selected last.
    QString currentKey;
    // The position text that names the comment file to read, write or delete.
    QString commentKey;
    // The position text of the selected bookmark row on its way into commentKey.
    QString posText;
    // The comment file last opened, written or deleted.
    QString commentFile;
    // The name and position text of the bookmark being added.
    QString newBookmarkName;
    QString newBookmarkPos;
};
