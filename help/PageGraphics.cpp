/*
 * Wraps a QPrinter and the QPainter that draws on it, so that callers draw in units of 1/72 inch.
 * The constructor starts painting and scales the painter by the printer's dots per unit. Each font
 * setter stores its part of the font and rebuilds one font from the stored family, size and bold
 * flag. openPrintDialog runs the system dialog and, when the dialog is accepted, hands the
 * configured printer to a new PageGraphics. Painting ends in the destructor.
 */
#include "help/PageGraphics.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr double kPageUnitsPerInch = 72;

// Courier and Arial are served by the Liberation fonts of the same metrics.
QString installedFamily(const QString &family)
{
    if (family == QLatin1String("Courier"))
        return QStringLiteral("Liberation Mono");
    if (family == QLatin1String("Arial") || family == QLatin1String("System"))
        return QStringLiteral("Liberation Sans");
    return family;
}

} // namespace

PageGraphics::PageGraphics(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer))
{
    // With a full page, the coordinates start at the paper's corner rather than at the printable
    // area's corner.
    m_printer->setFullPage(true);
    if (!m_painter.begin(m_printer.get()))
        throw ProgramError(QStringLiteral("PrinterException"), QStringLiteral("the printer could not be started"));
    // At 1200 dpi the factor is 1200 / 72, about 16.67, so text of size 10 comes out about 167
    // device pixels tall.
    const double scale = m_printer->resolution() / kPageUnitsPerInch;
    m_painter.scale(scale, scale);
    setTextFont(QStringLiteral("System"));
}

PageGraphics::~PageGraphics() { m_painter.end(); }

void PageGraphics::setTextFont(const QString &family)
{
    m_family = installedFamily(family);
    applyFont();
}

void PageGraphics::setTextSize(double size)
{
    m_size = size;
    applyFont();
}

void PageGraphics::setForeColor(const QColor &colour) { m_painter.setPen(colour); }

void PageGraphics::setBold(bool bold)
{
    m_bold = bold;
    applyFont();
}

void PageGraphics::applyFont()
{
    QFont font(m_family);
    // The pixel size is in page units because of the painter's scale. It rounds to a whole unit
    // and never goes below 1, so 10.4 becomes 10 and 0.3 becomes 1.
    font.setPixelSize(qMax(1, qRound(m_size)));
    font.setBold(m_bold);
    m_painter.setFont(font);
}

void PageGraphics::DrawString(const QString &text, double x, double y) { m_painter.drawText(QPointF(x, y), text); }

void PageGraphics::NextPage()
{
    // A failed page break is raised as a ProgramError instead of being passed over.
    if (!m_printer->newPage())
        throw ProgramError(QStringLiteral("PrinterException"), QStringLiteral("a new page could not be begun"));
}

QSizeF PageGraphics::paperSize() const { return m_printer->pageLayout().fullRect(QPageLayout::Point).size(); }

void PageGraphics::scaleDrawing(double factor) { m_painter.scale(factor, factor); }

std::unique_ptr<PageGraphics> openPrintDialog(int pageCount)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), dialogOwner());
    // Offered: a range within the text's pages, copies collated or not, and the
    // order; never a selection or a current page, which printing does not know.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    // The range is limited to the text's pages and preselects all of them. pageSequence also cuts
    // any range at the last page.
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The printer moves into the graphics only when the dialog is accepted. On cancel, the
    // unique_ptr frees it on return.
    return std::make_unique<PageGraphics>(std::move(printer));
}
