#include "help/HelpPrinting.h"
#include "help/Help.h"
#include "help/PageGraphics.h"
#include "help/StyledTextPrinter.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "shell/App.h"

#include <QLocale>

namespace {

// Page units: the text takes 540 by 720 less the margins, whatever the paper.
constexpr double kTextLeft = 36;
constexpr double kTextTop = 36;
constexpr double kTextWidth = 540 - 48;
constexpr double kBlockHeight = 720 - 48;
constexpr double kFooterY = 720;
constexpr double kPageNumberX = 40;
constexpr double kTimeStampX = 100;
constexpr double kTextSize = 10;

void setBodyState(PageGraphics &page)
{
    page.setTextFont(QStringLiteral("Courier"));
    page.setBold(true);
}

void drawFooter(PageGraphics &page, int pageNumber, const QString &timeStamp)
{
    page.setTextFont(QStringLiteral("Arial"));
    page.setBold(false);
    page.DrawString(QStringLiteral("page ") + intToText(pageNumber), kPageNumberX, kFooterY);
    page.DrawString(timeStamp, kTimeStampX, kFooterY);
}

} // namespace

QString printTimeStamp(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.time(), QLocale::ShortFormat) + QStringLiteral(", ")
        + locale.toString(moment.date(), QLocale::ShortFormat);
}

void printPages(PageGraphics &page, StyledTextPrinter &printer, const QString &timeStamp)
{
    int pageNumber = 1;
    while (!printer.Eof()) {
        printer.DrawBlock(kTextLeft, kTextTop, kBlockHeight);
        if (!printer.Eof()) {
            drawFooter(page, pageNumber, timeStamp);
            setBodyState(page);
            ++pageNumber;
            page.NextPage();
        }
    }
    drawFooter(page, pageNumber, timeStamp);
}

bool App::FilePrintHelp_Action()
{
    const QString timeStamp = printTimeStamp(QDateTime::currentDateTime());
    if (std::unique_ptr<PageGraphics> page = openPrintDialog()) {
        setBodyState(*page);
        page->setTextSize(kTextSize);
        page->setForeColor(makeColour(0, 0, 0));
        std::unique_ptr<StyledTextPrinter> printer = styledTextPrinter(HelpInstance()->EditField1(), *page, kTextWidth);
        printPages(*page, *printer, timeStamp);
    }
    HelpInstance()->Close();
    return true;
}
