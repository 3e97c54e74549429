#pragma once
#include <QDateTime>
#include <QString>

class PageGraphics;
class StyledTextPrinter;

// The time stamp at the foot of the printed help pages: short time, ", ", short date.
QString printTimeStamp(const QDateTime &moment);

// Prints the styled text block by block, one block a page, each page with its
// number and the time stamp at its foot: the pages, copies and order the
// page graphics' printer was given, every page by default. Pages outside a
// range keep their own numbers. On paper too small for the page, every page is
// drawn shrunk to fit.
void printPages(PageGraphics &page, StyledTextPrinter &printer, const QString &timeStamp);
