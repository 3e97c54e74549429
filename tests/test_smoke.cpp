/*
 * Opens the main window, checks that its edit field holds the full text and that the book list has
 * its entries, then logs the field's line counts, scroll-bar width and contents rectangle.
 */
#include "TestSupport.h"
#include "mainwindow/Window1.h"
#include <QScrollBar>

class SmokeTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { destroyAllWindows(); }
    void mainWindowHoldsTheWholeText()
    {
        Window1 *w = openMainWindow();
        QCOMPARE(w->EditField1()->Text().size(), 4332584);
        QCOMPARE(w->BibleBooks()->ListCount(), 67);
        qDebug() << "lines" << w->EditField1()->lineCount() << "visible" << w->EditField1()->visibleLineCount()
                 << "sb" << w->EditField1()->verticalScrollBar()->sizeHint().width() << w->EditField1()->contentsRect();
    }
};

LUMENOR_TEST_MAIN(SmokeTest)
#include "test_smoke.moc"
