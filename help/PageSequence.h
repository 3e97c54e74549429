#pragma once
#include <QList>

class QPrinter;

// What the print dialog chose for a job's pages.
struct PageChoices
{
    int fromPage = 0; // the first and last page to print; both 0 for every page
    int toPage = 0;
    int copies = 1; // the copies the program prints itself
    bool collate = false;
    bool lastPageFirst = false;
};

// The choices the printer holds after its dialog. A printer that makes the
// copies itself gets one copy from the program, which it multiplies.
PageChoices pageChoices(const QPrinter &printer);

// The numbers of the pages to print, 1 to pageCount, in the order they are
// printed: the chosen range (cut at the last page), last page first when so
// chosen, then the copies, each whole copy in turn when collated, else each
// page's copies together.
QList<int> pageSequence(int pageCount, const PageChoices &choices);
