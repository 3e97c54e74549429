#include "help/HelpPrinting.h"
#include "help/Help.h"
#include "help/PageGraphics.h"
#include "help/PageSequence.h"
#include "help/PrintedLines.h"
#include "help/StyledTextPrinter.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "shell/App.h"

#include <QLocale>
#include <algorithm>

namespace {

// Page units: the page is 540 by 720, and the text takes it less the margins.
constexpr double kPageWidth = 540;
constexpr double kPageHeight = 720;
constexpr double kTextLeft = 36;
constexpr double kTextTop = 36;
constexpr double kTextWidth = kPageWidth - 48;
constexpr double kBlockHeight = kPageHeight - 48;
constexpr double kFooterY = kPageHeight;
constexpr double kPageNumberX = 40;
constexpr double kTimeStampX = 100;
constexpr double kTextSize = 10;

// The page stands at the paper's corner with a margin at its top and left.
// Paper that cannot hold it with the same margin at its right and bottom (A4
// landscape, A5) gets the whole drawing shrunk by one factor, so that nothing
// falls off the paper and the lines and pages break where they do on Letter.
double scaleToFit(QSizeF paper)
{
    return std::min({1.0, paper.width() / (kPageWidth + kTextLeft), paper.height() / (kPageHeight + kTextTop)});
}

// An empty text still prints one page, with its footer only.
int pagesFor(int blocks) { return std::max(1, blocks); }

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
    page.scaleDrawing(scaleToFit(page.paperSize()));
    const int pageCount = pagesFor(printer.BlockCount(kBlockHeight));
    const QList<int> sequence = pageSequence(pageCount, pageChoices(page.printer()));
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        if (i > 0) {
            setBodyState(page);
            page.NextPage();
        }
        printer.SeekBlock(sequence[i] - 1, kBlockHeight);
        printer.DrawBlock(kTextLeft, kTextTop, kBlockHeight);
        drawFooter(page, sequence[i], timeStamp);
    }
}

bool App::FilePrintHelp_Action()
{
    const QString timeStamp = printTimeStamp(QDateTime::currentDateTime());
    // The dialog offers only pages the text has, so they are counted first, on
    // the help window built now when none is open. They break where they do on
    // any paper, since paper too small gets the page shrunk whole.
    PrintedLines lines(HelpInstance()->EditField1(), kTextWidth);
    if (std::unique_ptr<PageGraphics> page = openPrintDialog(pagesFor(lines.blockCount(kBlockHeight)))) {
        setBodyState(*page);
        page->setTextSize(kTextSize);
        page->setForeColor(makeColour(0, 0, 0));
        StyledTextPrinter printer(std::move(lines), *page);
        printPages(*page, printer, timeStamp);
    }
    HelpInstance()->Close();
    return true;
}
