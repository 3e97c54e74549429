#include "TestSupport.h"
#include "help/Help.h"
#include "help/HelpPrinting.h"
#include "help/HelpText.h"
#include "help/PageGraphics.h"
#include "help/StyledTextPrinter.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextDocumentFragment>
#include <QTimer>

namespace {

struct PdfWord
{
    QString text;
    QRectF box; // page units of 1/72 inch from the page's top-left corner
};

struct PdfPage
{
    QSizeF size;
    QList<PdfWord> body;   // the words above the footer line
    QList<PdfWord> footer; // the words on the footer line
    QString bodyText() const
    {
        QStringList words;
        for (const PdfWord &word : body)
            words.append(word.text);
        return words.join(QLatin1Char(' '));
    }
    QString footerText() const
    {
        QStringList words;
        for (const PdfWord &word : footer)
            words.append(word.text);
        return words.join(QLatin1Char(' '));
    }
};

// The pages of a PDF file as pdftotext reads them, word by word with their boxes;
// `scale` is the size the pages were drawn at, which moves the footer line.
QList<PdfPage> readPdf(const QString &path, double scale = 1)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages.append(PdfPage{QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}, {}});
            continue;
        }
        const QRectF box(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                         QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        const PdfWord word{QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText(), box};
        (box.top() > 709 * scale ? pages.last().footer : pages.last().body).append(word);
    }
    return pages;
}

QString withoutWhitespace(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// What the user picks in the print dialog's options; the dialog's own values where unset.
struct DialogChoices
{
    int fromPage = 0; // with toPage: a page range; 0 for every page
    int toPage = 0;
    int copies = 0;
    bool collate = false;
    bool reverse = false;
    // Set on the printer itself once the dialog is accepted, where the
    // dialog's own fields could not hold it: a last page past the text's end.
    int printerToPage = 0;
};

void chooseInPrintDialog(QPrintDialog *dialog, const DialogChoices &choices)
{
    if (choices.fromPage > 0) {
        dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->click();
        dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(choices.fromPage);
        dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(choices.toPage);
    }
    if (choices.copies > 0) {
        dialog->findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(choices.copies);
        dialog->findChild<QCheckBox *>(QStringLiteral("collate"))->setChecked(choices.collate);
    }
    dialog->findChild<QCheckBox *>(QStringLiteral("reverse"))->setChecked(choices.reverse);
}

// Answers the next print dialog, after the delay, by printing to a PDF file on
// paper of that size, with the choices made in its options.
void printToPdfWhenAsked(const QString &path, QPageSize::PageSizeId paper = QPageSize::A4, int delayMs = 0,
                         QPageLayout::Orientation orientation = QPageLayout::Portrait, DialogChoices choices = {})
{
    whenModalShows([path, paper, delayMs, orientation, choices](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        QTimer::singleShot(delayMs, dialog, [dialog, path, paper, orientation, choices] {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(path);
            dialog->printer()->setPageSize(QPageSize(paper));
            dialog->printer()->setPageOrientation(orientation);
            // After the printer: choosing one resets the copies and the order.
            chooseInPrintDialog(dialog, choices);
            if (choices.printerToPage > 0)
                QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, choices] {
                    dialog->printer()->setFromTo(choices.fromPage, choices.printerToPage);
                });
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Print"))
                    return button->click();
            dialog->accept();
        });
    });
}

void cancelPrintDialogWhenAsked()
{
    whenModalShows([](QWidget *modal) {
        QVERIFY(qobject_cast<QPrintDialog *>(modal));
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                return button->click();
        modal->close();
    });
}

// The time stamps the handler may have taken between the two moments.
QStringList possibleStamps(const QDateTime &from, const QDateTime &to)
{
    QStringList stamps;
    for (QDateTime moment = from; moment <= to.addSecs(1); moment = moment.addSecs(1))
        stamps.append(printTimeStamp(moment));
    return stamps;
}

bool helpWindowOpen()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (findImplicitWindow(Help::fullName()))
        return true;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<Help *>(widget))
            return true;
    return false;
}

// Prints the text through the styled-text printer straight to a PDF file, with
// the printer set up as the dialog sets it; every page once by default.
void printTextToPdf(const QString &text, const QString &path, const std::function<void(QPrinter &)> &setUp = {})
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    if (setUp)
        setUp(*printer);
    TextArea area;
    area.SetText(text);
    PageGraphics page(std::move(printer));
    std::unique_ptr<StyledTextPrinter> styled = styledTextPrinter(&area, page, 492);
    printPages(page, *styled, QStringLiteral("STAMP"));
}

// The page numbers in the footers, in the order the pages were printed.
QList<int> footerNumbers(const QList<PdfPage> &pages)
{
    QList<int> numbers;
    for (const PdfPage &page : pages)
        numbers.append(page.footerText().section(QLatin1Char(' '), 1, 1).toInt());
    return numbers;
}

// Checks that every printed page holds the text of the page its footer names in
// the whole print, so that a page printed alone keeps its own number.
void checkPagesAreFromTheWholePrint(const QList<PdfPage> &pages, const QList<PdfPage> &whole)
{
    const QList<int> numbers = footerNumbers(pages);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QVERIFY2(numbers[i] >= 1 && numbers[i] <= whole.size(), qPrintable(pages[i].footerText()));
        QCOMPARE(pages[i].bodyText(), whole.at(numbers[i] - 1).bodyText());
    }
}

int pdfCount = 0;
QString newPdfPath() { return QDir(testDataFolder()).filePath(QStringLiteral("help%1.pdf").arg(++pdfCount)); }

// The headings of the help text, in order.
QStringList helpHeadings()
{
    QStringList headings;
    for (const HelpColourRange &range : helpColourRanges()) {
        const QString text = helpText().mid(range.start, range.length);
        if (text.endsWith(QLatin1Char(':')))
            headings.append(text);
    }
    return headings;
}

// Checks the pages of a printed help text: numbered footers with one time
// stamp, every heading once and the whole text in order, everything within
// the page units, drawn at the scale.
void checkHelpPages(const QList<PdfPage> &pages, const QStringList &stamps, QSizeF paper, double scale = 1)
{
    QVERIFY(pages.size() >= 2);
    const QString stamp = pages.first().footerText().section(QLatin1Char(' '), 2);
    QVERIFY2(stamps.contains(stamp), qPrintable(stamp + QStringLiteral(" not in ") + stamps.join(QStringLiteral(" | "))));
    QString body;
    for (int i = 0; i < pages.size(); ++i) {
        const PdfPage &page = pages.at(i);
        QCOMPARE(page.size, paper);
        QCOMPARE(page.footerText(), QStringLiteral("page %1 %2").arg(i + 1).arg(stamp));
        QVERIFY(!page.body.isEmpty());
        // The footer's baseline stands at 720, the page number at 40 and the stamp at 100, in 10-unit type.
        const QRectF number = page.footer.first().box;
        QVERIFY2(qAbs(number.left() - 40 * scale) < 1 && number.top() > 709 * scale && number.top() < 713 * scale
                     && qAbs(number.bottom() - 722 * scale) < 1.5,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(number.left()).arg(number.top()).arg(number.right()).arg(number.bottom())));
        QVERIFY(qAbs(page.footer.at(2).box.left() - 100 * scale) < 1);
        for (const PdfWord &word : page.body) {
            QVERIFY2(word.box.left() >= 35.5 * scale && word.box.right() <= 528.5 * scale && word.box.top() >= 35.5 * scale
                         && word.box.bottom() <= 708.5 * scale,
                     qPrintable(word.text));
        }
        body += page.bodyText();
    }
    body = withoutWhitespace(body);
    qsizetype previous = -1;
    for (const QString &heading : helpHeadings()) {
        const qsizetype at = body.indexOf(withoutWhitespace(heading));
        QVERIFY2(at > previous, qPrintable(heading));
        QVERIFY2(body.indexOf(withoutWhitespace(heading), at + 1) < 0, qPrintable(heading));
        previous = at;
    }
    QCOMPARE(body, withoutWhitespace(helpText()));
}

} // namespace

class HelpPrintingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(testDataFolder())); }
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void printFromTheMainMenuBar_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QSizeF>("pageSize");
        QTest::newRow("US letter") << int(QPageSize::Letter) << QSizeF(612, 792);
        QTest::newRow("A4") << int(QPageSize::A4) << QSizeF(595, 842);
    }

    // Print Help from the main window prints the open help window's text, then closes it.
    void printFromTheMainMenuBar()
    {
        QFETCH(int, paper);
        QFETCH(QSizeF, pageSize);
        Window1 *main = openMainWindow();
        main->HelpShow()->trigger();
        QVERIFY(helpWindowOpen());
        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::PageSizeId(paper));
        const QDateTime before = QDateTime::currentDateTime();
        main->FilePrintHelp()->trigger();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!helpWindowOpen());
        QVERIFY(QFileInfo::exists(path));
        checkHelpPages(readPdf(path), possibleStamps(before, after), pageSize);
    }

    void paperSmallerThanThePageGetsItShrunk_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSizeF>("pageSize");
        QTest::addColumn<double>("scale");
        // The page with its half-inch margin at every side, 576 by 756, shrunk just enough to fit.
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << int(QPageLayout::Landscape) << QSizeF(842, 595) << 595.0 / 756;
        QTest::newRow("A5") << int(QPageSize::A5) << int(QPageLayout::Portrait) << QSizeF(420, 595) << 420.0 / 576;
        QTest::newRow("A5 landscape") << int(QPageSize::A5) << int(QPageLayout::Landscape) << QSizeF(595, 420) << 420.0 / 756;
        QTest::newRow("A4 keeps the size") << int(QPageSize::A4) << int(QPageLayout::Portrait) << QSizeF(595, 842) << 1.0;
    }

    // Paper too small for the page gets the same pages, lines and footers as US letter,
    // all drawn smaller by one factor, and nothing falls off the paper.
    void paperSmallerThanThePageGetsItShrunk()
    {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(QSizeF, pageSize);
        QFETCH(double, scale);
        Window1 *main = openMainWindow();
        const QString letterPath = newPdfPath();
        printToPdfWhenAsked(letterPath, QPageSize::Letter);
        main->FilePrintHelp()->trigger();
        const QList<PdfPage> letter = readPdf(letterPath);

        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::PageSizeId(paper), 0, QPageLayout::Orientation(orientation));
        const QDateTime before = QDateTime::currentDateTime();
        main->FilePrintHelp()->trigger();
        const QDateTime after = QDateTime::currentDateTime();
        const QList<PdfPage> pages = readPdf(path, scale);
        checkHelpPages(pages, possibleStamps(before, after), pageSize, scale);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pages.size(), letter.size());

        const QRectF printable = QRectF(QPointF(0, 0), pageSize).adjusted(18, 18, -18, -18);
        for (int i = 0; i < pages.size(); ++i) {
            const QList<PdfWord> &words = pages.at(i).body;
            const QList<PdfWord> &letterWords = letter.at(i).body;
            QCOMPARE(words.size(), letterWords.size());
            for (int w = 0; w < words.size(); ++w) {
                const QRectF box = words.at(w).box;
                const QRectF expected = letterWords.at(w).box;
                QCOMPARE(words.at(w).text, letterWords.at(w).text);
                QVERIFY2(qAbs(box.left() - expected.left() * scale) < 0.75 && qAbs(box.top() - expected.top() * scale) < 0.75
                             && qAbs(box.right() - expected.right() * scale) < 0.75
                             && qAbs(box.bottom() - expected.bottom() * scale) < 0.75,
                         qPrintable(words.at(w).text));
            }
            for (const QList<PdfWord> *part : {&words, &pages.at(i).footer})
                for (const PdfWord &word : *part)
                    QVERIFY2(printable.contains(word.box), qPrintable(word.text));
        }
    }

    // Cmd+P in the help window runs the same printing through the help window's own bar.
    void printFromTheHelpWindowsShortcut()
    {
        openMainWindow()->Show();
        Help *help = HelpInstance();
        help->Show();
        QVERIFY(QTest::qWaitForWindowActive(help));
        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::Letter);
        const QDateTime before = QDateTime::currentDateTime();
        QTest::keyClick(help, Qt::Key_P, Qt::ControlModifier);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!helpWindowOpen());
        QVERIFY(QFileInfo::exists(path));
        checkHelpPages(readPdf(path), possibleStamps(before, after), QSizeF(612, 792));
    }

    // With no help window open, printing builds one, prints its text and closes it.
    void printWithoutAHelpWindow()
    {
        Window1 *main = openMainWindow();
        QVERIFY(!helpWindowOpen());
        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::Letter);
        const QDateTime before = QDateTime::currentDateTime();
        main->FilePrintHelp()->trigger();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!helpWindowOpen());
        checkHelpPages(readPdf(path), possibleStamps(before, after), QSizeF(612, 792));
    }

    // The stamp is the moment Print Help was chosen, not the moment the dialog was confirmed.
    void timeStampIsTakenWhenPrintIsChosen()
    {
        const QDateTime chosen = QDateTime::currentDateTime();
        if (printTimeStamp(chosen) == printTimeStamp(chosen.addSecs(3)))
            QSKIP("the system's short time shows no seconds");
        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::Letter, 2500);
        openMainWindow()->FilePrintHelp()->trigger();
        const QList<PdfPage> pages = readPdf(path);
        QVERIFY(!pages.isEmpty());
        const QStringList stamps = {printTimeStamp(chosen), printTimeStamp(chosen.addSecs(1))};
        for (const PdfPage &page : pages)
            QVERIFY2(stamps.contains(page.footerText().section(QLatin1Char(' '), 2)), qPrintable(page.footerText()));
    }

    void dialogChoicesArePrinted_data()
    {
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("printerToPage");
        QTest::addColumn<QList<int>>("printed");
        // The help text takes two pages.
        QTest::newRow("pages 2 to 2") << 2 << 2 << 1 << false << false << 0 << QList<int>{2};
        QTest::newRow("pages 1 to 1") << 1 << 1 << 1 << false << false << 0 << QList<int>{1};
        QTest::newRow("pages 1 to 2") << 1 << 2 << 1 << false << false << 0 << QList<int>{1, 2};
        QTest::newRow("two copies collated") << 0 << 0 << 2 << true << false << 0 << QList<int>{1, 2, 1, 2};
        QTest::newRow("two copies not collated") << 0 << 0 << 2 << false << false << 0 << QList<int>{1, 1, 2, 2};
        QTest::newRow("last page first") << 0 << 0 << 1 << false << true << 0 << QList<int>{2, 1};
        QTest::newRow("reversed copies collated") << 0 << 0 << 2 << true << true << 0 << QList<int>{2, 1, 2, 1};
        QTest::newRow("reversed copies not collated") << 1 << 2 << 2 << false << true << 0 << QList<int>{2, 2, 1, 1};
        QTest::newRow("three copies of page 2") << 2 << 2 << 3 << true << true << 0 << QList<int>{2, 2, 2};
        // A printer can hold a range past the text's last page, which the dialog does not offer.
        QTest::newRow("a range past the last page") << 2 << 2 << 1 << false << false << 9 << QList<int>{2};
    }

    // The pages, copies and order chosen in the print dialog are the ones printed,
    // each page with its own body and its own number.
    void dialogChoicesArePrinted()
    {
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, reverse);
        QFETCH(int, printerToPage);
        QFETCH(QList<int>, printed);
        Window1 *main = openMainWindow();
        const QString wholePath = newPdfPath();
        printToPdfWhenAsked(wholePath, QPageSize::Letter);
        main->FilePrintHelp()->trigger();
        const QList<PdfPage> whole = readPdf(wholePath);
        QCOMPARE(footerNumbers(whole), QList<int>({1, 2}));

        const QString path = newPdfPath();
        printToPdfWhenAsked(path, QPageSize::Letter, 0, QPageLayout::Portrait,
                            DialogChoices{fromPage, toPage, copies, collate, reverse, printerToPage});
        main->FilePrintHelp()->trigger();
        QVERIFY(!helpWindowOpen());
        const QList<PdfPage> pages = readPdf(path);
        QCOMPARE(footerNumbers(pages), printed);
        checkPagesAreFromTheWholePrint(pages, whole);
    }

    // The dialog offers the text's own pages, all of them at first, and no
    // selection or current page, which printing does not know.
    void dialogOffersOnlyWhatIsPrinted()
    {
        int first = 0, last = 0, lowest = 0, highest = 0;
        bool offersSelection = true, offersCurrentPage = true;
        whenModalShows([&](QWidget *modal) {
            const auto *from = modal->findChild<QSpinBox *>(QStringLiteral("from"));
            const auto *to = modal->findChild<QSpinBox *>(QStringLiteral("to"));
            first = from->value();
            last = to->value();
            lowest = from->minimum();
            highest = to->maximum();
            offersSelection = !modal->findChild<QRadioButton *>(QStringLiteral("printSelection"))->isHidden();
            offersCurrentPage = !modal->findChild<QRadioButton *>(QStringLiteral("printCurrentPage"))->isHidden();
            qobject_cast<QDialog *>(modal)->reject();
        });
        openMainWindow()->FilePrintHelp()->trigger();
        QCOMPARE(first, 1);
        QCOMPARE(last, 2);
        QCOMPARE(lowest, 1);
        QCOMPARE(highest, 2);
        QVERIFY(!offersSelection);
        QVERIFY(!offersCurrentPage);
        QVERIFY(!helpWindowOpen());
    }

    void printerChoicesArePrinted_data()
    {
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("printed");
        // 150 lines take four pages.
        QTest::newRow("every page") << 0 << 0 << 1 << false << false << QList<int>{1, 2, 3, 4};
        QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << false << false << QList<int>{2, 3};
        QTest::newRow("pages 3 to 9 end at page 4") << 3 << 9 << 1 << false << false << QList<int>{3, 4};
        QTest::newRow("last page first") << 0 << 0 << 1 << false << true << QList<int>{4, 3, 2, 1};
        QTest::newRow("pages 2 to 3, two copies collated, reversed") << 2 << 3 << 2 << true << true << QList<int>{3, 2, 3, 2};
        QTest::newRow("pages 2 to 3, two copies not collated") << 2 << 3 << 2 << false << false << QList<int>{2, 2, 3, 3};
        QTest::newRow("one copy, collated") << 3 << 4 << 1 << true << false << QList<int>{3, 4};
    }

    // The range, copies and order the printer was given, on a longer text.
    void printerChoicesArePrinted()
    {
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, reverse);
        QFETCH(QList<int>, printed);
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines.append(QStringLiteral("Line %1").arg(i));
        const QString text = lines.join(QLatin1Char('\r'));
        const QString wholePath = newPdfPath();
        printTextToPdf(text, wholePath);
        const QList<PdfPage> whole = readPdf(wholePath);
        QCOMPARE(whole.size(), 4);

        const QString path = newPdfPath();
        printTextToPdf(text, path, [&](QPrinter &printer) {
            if (fromPage > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(fromPage, toPage);
            }
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
            printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        });
        const QList<PdfPage> pages = readPdf(path);
        QCOMPARE(footerNumbers(pages), printed);
        checkPagesAreFromTheWholePrint(pages, whole);
    }

    void cancelledDialogPrintsNothing_data()
    {
        QTest::addColumn<bool>("helpOpen");
        QTest::newRow("help window open") << true;
        QTest::newRow("no help window") << false;
    }

    void cancelledDialogPrintsNothing()
    {
        QFETCH(bool, helpOpen);
        Window1 *main = openMainWindow();
        if (helpOpen)
            main->HelpShow()->trigger();
        QCOMPARE(helpWindowOpen(), helpOpen);
        const QStringList before = QDir(testDataFolder()).entryList(QDir::Files);
        cancelPrintDialogWhenAsked();
        main->FilePrintHelp()->trigger();
        QVERIFY(!helpWindowOpen());
        QCOMPARE(QDir(testDataFolder()).entryList(QDir::Files), before);
    }

    void pagesOfShortTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << QStringLiteral("Only one line.") << QStringLiteral("Only one line.");
        QTest::newRow("no text") << QString() << QString();
    }

    // A text that fits gives one page, and no text a page with only the footer.
    void pagesOfShortTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString path = newPdfPath();
        printTextToPdf(text, path);
        const QList<PdfPage> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().bodyText(), shown);
        QCOMPARE(pages.first().footerText(), QStringLiteral("page 1 STAMP"));
    }

    // Every line is printed once, in order, in blocks of whole lines; a text that
    // fills its last block exactly begins no further page.
    void longTextsBreakIntoWholeLineBlocks()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines.append(QStringLiteral("Line %1").arg(i));
        QString path = newPdfPath();
        printTextToPdf(lines.join(QLatin1Char('\r')), path);
        QList<PdfPage> pages = readPdf(path);
        QVERIFY(pages.size() >= 3);
        QStringList printed;
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages.at(i).footerText(), QStringLiteral("page %1 STAMP").arg(i + 1));
            QVERIFY(!pages.at(i).body.isEmpty());
            for (const PdfWord &word : pages.at(i).body)
                if (word.text != QLatin1String("Line"))
                    printed.append(QStringLiteral("Line ") + word.text);
        }
        QCOMPARE(printed, lines);

        const int perPage = int(pages.first().body.size() / 2);
        for (const int count : {perPage, perPage + 1}) {
            path = newPdfPath();
            printTextToPdf(lines.mid(0, count).join(QLatin1Char('\r')), path);
            pages = readPdf(path);
            QCOMPARE(pages.size(), count == perPage ? 1 : 2);
            QCOMPARE(pages.last().footerText(), QStringLiteral("page %1 STAMP").arg(pages.size()));
            QVERIFY(!pages.last().body.isEmpty());
        }
    }
};

LUMENOR_TEST_MAIN(HelpPrintingTest)
#include "test_help_printing.moc"
