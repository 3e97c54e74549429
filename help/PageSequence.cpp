/*
 * Turns the printer's settings after its dialog into a flat list of page numbers. The printing
 * loop walks the list once for each sheet it draws, so ranges, reverse order, copies and collation
 * are all expressed by repeating or reordering the numbers.
 */
#include "help/PageSequence.h"

#include <QPrinter>
#include <algorithm>

PageChoices pageChoices(const QPrinter &printer)
{
    PageChoices choices;
    if (printer.printRange() == QPrinter::PageRange) {
        choices.fromPage = printer.fromPage();
        choices.toPage = printer.toPage();
    }
    choices.copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    choices.collate = printer.collateCopies();
    choices.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    return choices;
}

QList<int> pageSequence(int pageCount, const PageChoices &choices)
{
    const bool wholeText = choices.fromPage == 0 && choices.toPage == 0;
    const int first = wholeText ? 1 : std::max(1, choices.fromPage);
    // With 5 pages and a range of 2 to 9, the pages are 2 to 5. If the first page lies past the
    // last, the list is empty.
    const int last = wholeText ? pageCount : std::min(pageCount, choices.toPage);
    QList<int> pages;
    for (int page = first; page <= last; ++page)
        pages.append(page);
    if (choices.lastPageFirst)
        std::reverse(pages.begin(), pages.end());

    // With 3 pages and 2 copies, collated gives 1 2 3 1 2 3 and uncollated gives 1 1 2 2 3 3. With
    // last page first, the collated list is 3 2 1 3 2 1.
    QList<int> sequence;
    if (choices.collate) {
        for (int copy = 0; copy < choices.copies; ++copy)
            sequence.append(pages);
    } else {
        for (const int page : pages)
            sequence.append(QList<int>(choices.copies, page));
    }
    return sequence;
}
