#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "reading/BookTable.h"
#include "reading/VerseMarker.h"

using namespace BookTable;

void Window1::JumpMenu_Change() { setDefaultButton(Jump(), true); }

void Window1::Chap_TextChange()
{
    if (!Chap()->Text().isEmpty())
        setDefaultButton(Jump(), true);
}

void Window1::Verse_TextChange()
{
    if (!Verse()->Text().isEmpty())
        setDefaultButton(Jump(), true);
}

void Window1::Jump_Action()
{
    m_commentOwner.beforeTextMoves();
    setDefaultButton(Jump(), false);
    FindCount()->SetText(QString());
    AdHocHits()->SetText(QString());
    FindString()->SetText(QString());

    // The menu's row is the book table's row; the placeholder row 0 reads as offset 0.
    const int row = JumpMenu()->ListIndex();
    const int start = textToWholeNumber(BibleBooks()->Cell(row, kStartColumn));
    ReaderTextArea *text = EditField1();

    if (Chap()->Text().isEmpty() && Verse()->Text().isEmpty()) {
        text->setScrollPosition(text->LineNumAtCharPos(start) - 3);
        // Only a top line read back as 0 names a book here: the placeholder's -3 shows the first line.
        if (text->ScrollPosition() == 0) {
            Book()->SetText(QStringLiteral("OT: Genesis"));
            Book()->repaint();
            setDefaultButton(Jump(), false);
        }
        return;
    }

    // An empty field reads as 1; "03" is chapter 3.
    const int chapter = Chap()->Text().isEmpty() ? 1 : textToWholeNumber(Chap()->Text());
    const int verse = Verse()->Text().isEmpty() ? 1 : textToWholeNumber(Verse()->Text());
    state.scratchText = text->Text(); // shares the text's bytes
    const int stop = textToWholeNumber(BibleBooks()->Cell(row, kStopColumn));
    // From the line end just before the heading up to the book's end.
    const int found = findVerseMarker(start, leftBytes(state.scratchText, stop), chapter, verse);
    if (found == 0) {
        showMessage(QStringLiteral("Sorry, verse not found!"));
        return;
    }
    text->setScrollPosition(text->LineNumAtCharPos(found) - 4);
    Chap()->SetText(QString());
    Verse()->SetText(QString());
}
