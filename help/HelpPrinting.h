#pragma once
#include <QDateTime>
#include <QString>

class PageGraphics;
class StyledTextPrinter;

// The time stamp at the foot of the printed help pages: short time, ", ", short date.
QString printTimeStamp(const QDateTime &moment);

// Prints the styled text block by block, one block a page, each page with its
// number and the time stamp at its foot; a new page is begun only while text
// remains. On paper too small for the page, every page is drawn shrunk to fit.
void printPages(PageGraphics &page, StyledTextPrinter &printer, const QString &timeStamp);
