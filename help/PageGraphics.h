#pragma once
#include <QColor>
#include <QPainter>
#include <QString>
#include <memory>

class QPrinter;

// The graphics of a print job's pages. Coordinates are page units of 1/72 inch
// from the paper's top-left corner, whatever the printer's resolution; text
// sizes are in the same units. Ending the job (destroying the graphics) sends
// the pages to the printer.
class PageGraphics
{
public:
    explicit PageGraphics(std::unique_ptr<QPrinter> printer);
    ~PageGraphics();
    PageGraphics(const PageGraphics &) = delete;
    PageGraphics &operator=(const PageGraphics &) = delete;

    void setTextFont(const QString &family);
    void setTextSize(double size);
    void setForeColor(const QColor &colour);
    void setBold(bool bold);
    // Draws the text with its baseline at y.
    void DrawString(const QString &text, double x, double y);
    void NextPage();

    // The paper's size in page units, turned as it is printed.
    QSizeF paperSize() const;
    // Draws everything that follows, on this page and the next, at the factor
    // of its size, about the paper's top-left corner.
    void scaleDrawing(double factor);

    QPainter &painter() { return m_painter; }
    // The printer as its dialog left it: the pages, copies and order chosen.
    const QPrinter &printer() const { return *m_printer; }

private:
    void applyFont();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QString m_family;
    double m_size = 12;
    bool m_bold = false;
};

// Shows the system print dialog for a text of that many pages; the graphics of
// the first page, or null when cancelled.
std::unique_ptr<PageGraphics> openPrintDialog(int pageCount);
