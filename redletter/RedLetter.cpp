#include "mainwindow/Window1.h"
#include "platform/Dialogs.h"
#include "redletter/RedLetterTable.h"
#include "redletter/SelectionReport.h"

// Colours the words of Jesus through the selection, row by row in table order:
// the black rows come after the red rows they cut.
void Window1::EditField1_Open()
{
    ReaderTextArea *area = EditField1();
    const QColor red = makeColour(255, 0, 0);
    const QColor black = makeColour(0, 0, 0);
    for (const RedLetterRow &row : redLetterTable()) {
        area->setSelStart(row.start);
        area->setSelLength(row.length);
        area->setSelTextColor(row.red ? red : black);
    }
    // The insertion point stays where the last row starts.
    area->setSelLength(0);
}

void Window1::PushButton1_Action()
{
    const int start = EditField1()->SelStart();
    const int length = EditField1()->SelLength();
    reportSelection(start, length);
}
