/*
 * Tests the About box opened from the main window's Help menu: its fixed layout and texts, the
 * version label being refilled when it opens, the two buttons that pass an address on or report it
 * in a message, and that only one box exists at a time. The catcher records each URL opened.
 * `cleanup` clears it and destroys every window, so each test begins with no About box.
 * `openAboutBoxes` finds the live boxes among the top-level widgets.
 */
#include "TestSupport.h"
#include "help/AboutBox.h"
#include "mainwindow/Window1.h"
#include "shell/Addresses.h"
#include "shell/App.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace {

// Keeps a top-level widget only when it is an AboutBox and is also the window `findImplicitWindow`
// returns for the box's full name.
QList<AboutBox *> openAboutBoxes()
{
    QList<AboutBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<AboutBox *>(widget); box && findImplicitWindow(AboutBox::fullName()) == box)
            boxes.append(box);
    return boxes;
}

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT
    UrlCatcher catcher;
private slots:
    void cleanup()
    {
        catcher.opened.clear();
        destroyAllWindows();
    }

    void showsNameVersionAndCredits()
    {
        openMainWindow()->LumenorHelpAbout()->trigger();
        QCOMPARE(openAboutBoxes().size(), 1);
        AboutBox *about = openAboutBoxes().first();
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(about->content()->size(), QSize(264, 258));
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!(about->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QVERIFY(!about->menuWidget());

        QCOMPARE(about->StaticText4()->Text(), App::LongVersion());
        QCOMPARE(about->StaticText4()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(about->StaticText1()->Text(), QStringLiteral("Lumenor"));
        QCOMPARE(about->StaticText1()->font().pixelSize(), 30);
        QVERIFY(about->StaticText1()->font().bold());
        QCOMPARE(about->StaticText3()->Text(), QStringLiteral("Version:"));
        QCOMPARE(about->StaticText3()->font().pixelSize(), 12);
        // The credits use \r as line breaks, so the doubled \r leaves a blank line between the two
        // credits.
        QCOMPARE(about->StaticText2()->Text(), QStringLiteral("Developed by\rOrrin Vale\r\rSr. Beta Tester\rDace Morrow"));
        QVERIFY(about->StaticText2()->wordWrap());
        QCOMPARE(about->StaticText2()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(about->PushButton1()->text(), QStringLiteral("Email Author"));
        QCOMPARE(about->PushButton2()->text(), QStringLiteral("Visit Web Site"));
        QCOMPARE(about->PushButton2()->geometry(), QRect(72, 217, 120, 21));
    }

    // A version text that is not the layout's shows when the label opens.
    void versionLabelIsSetWhenItOpens()
    {
        AboutBox *about = AboutBoxInstance();
        // A stale value is put in first, so the check below passes only if `StaticText4_Open`
        // overwrites it.
        about->StaticText4()->SetText(QStringLiteral("9.9.9"));
        about->StaticText4_Open();
        QCOMPARE(about->StaticText4()->Text(), App::LongVersion());
    }

    void buttonsOpenTheAddresses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("Email Author") << QStringLiteral("PushButton1") << QString::fromLatin1(Addresses::kAuthorMail);
        QTest::newRow("Visit Web Site") << QStringLiteral("PushButton2") << QString::fromLatin1(Addresses::kWebSite);
    }

    void buttonsOpenTheAddresses()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        AboutBox *about = AboutBoxInstance();
        // The button is looked up by the object name from the data row, such as "PushButton1".
        QTest::mouseClick(about->control<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(address)});
        // Opening an address leaves the same single box open.
        QCOMPARE(openAboutBoxes(), QList<AboutBox *>{about});
        QVERIFY(about->isVisible());
    }

    // Where nothing can open the address, the About box says so and shows it.
    void aFailedOpenShowsTheAddress_data() { buttonsOpenTheAddresses_data(); }
    void aFailedOpenShowsTheAddress()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        AboutBox *about = AboutBoxInstance();
        about->activateWindow();
        // The click must reach an active About box, which is then expected to own the message box.
        QVERIFY(QTest::qWaitForWindowActive(about));
        NoBrowser none(&catcher);
        ShownMessage shown;
        // The OK answer is set up before the click because the message box shows during the click.
        answerMessageBox(QStringLiteral("OK"), &shown);
        QTest::mouseClick(about->control<QPushButton>(qPrintable(button)), Qt::LeftButton);
        // The address must stand on a line of its own within the message.
        QVERIFY2(shown.text.contains(QLatin1Char('\n') + address + QLatin1Char('\n')), qPrintable(shown.text));
        QVERIFY(shown.selectable);
        QCOMPARE(shown.owner.data(), about);
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(about->isVisible());
    }

    // Choosing About twice shows the one window; after a close a fresh one is built.
    void oneAboutBoxAtATime()
    {
        Window1 *main = openMainWindow();
        main->LumenorHelpAbout()->trigger();
        // A QPointer is used so it reads null once the box is deleted.
        QPointer<AboutBox> first = openAboutBoxes().value(0);
        main->LumenorHelpAbout()->trigger();
        QCOMPARE(openAboutBoxes(), QList<AboutBox *>{first.data()});

        first->Close();
        // `Close` leaves a deferred delete, and flushing it here lets the pointer check see the
        // box gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        main->LumenorHelpAbout()->trigger();
        QCOMPARE(openAboutBoxes().size(), 1);
        // The rebuilt box fills in the version again.
        QCOMPARE(openAboutBoxes().first()->StaticText4()->Text(), App::LongVersion());
    }
};

LUMENOR_TEST_MAIN(AboutBoxTest)
#include "test_help_about.moc"
