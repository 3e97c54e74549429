#include "TestSupport.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

namespace {

// 0-based offsets of every occurrence of key, overlapping ones included.
QList<int> occurrences(const QByteArray &text, const QByteArray &key)
{
    QList<int> found;
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1))
        found.append(int(at));
    return found;
}

void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

} // namespace

class ReadingSearchTest : public QObject
{
    Q_OBJECT
private:
    Window1 *w = nullptr;
    QStringList messages;

    void type(const QString &search)
    {
        w->FindString()->clear();
        QTest::keyClicks(w->FindString(), search);
    }

    void find(const QString &search)
    {
        type(search);
        press(w->Find());
    }

    // The hit is selected, its line is the sixth visible one (or the first line
    // when that asks for a negative top line), and the counts and buttons agree.
    void verifyOnHit(int ordinal, int total, int offset, int length)
    {
        ReaderTextArea *text = w->EditField1();
        QCOMPARE(w->FindCount()->Text(), QString::number(ordinal));
        QCOMPARE(w->AdHocHits()->Text(), QString::number(total));
        QCOMPARE(text->SelStart(), offset);
        QCOMPARE(text->SelLength(), length);
        QCOMPARE(text->ScrollPosition(), qMax(0, text->LineNumAtCharPos(offset + 1) - 5));
        QCOMPARE(w->FindPrevious()->isEnabled(), ordinal > 1);
        QCOMPARE(w->FindAgain()->isEnabled(), ordinal < total);
    }

private slots:
    void init()
    {
        QVERIFY((w = showMainWindow()));
        messages.clear();
        answerEveryMessageBox(QStringLiteral("OK"), &messages);
    }

    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void typingEnablesFindAndMakesItTheDefault()
    {
        QVERIFY(!w->Find()->isEnabled());
        QCOMPARE(w->AdHocHits()->Text(), QStringLiteral("0"));
        QTest::keyClicks(w->Chap(), QStringLiteral("3"));
        QVERIFY(w->Jump()->isDefault());

        type(QStringLiteral("L"));
        QVERIFY(w->Find()->isEnabled());
        QVERIFY(w->Find()->isDefault());
        QVERIFY(!w->Jump()->isDefault());
        QCOMPARE(w->Chap()->Text(), QString());
        QCOMPARE(w->FindCount()->Text(), QString());
        QCOMPARE(w->AdHocHits()->Text(), QString());
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());

        // Emptying the field disables Find and leaves the default button alone.
        QTest::keyClick(w->FindString(), Qt::Key_Backspace);
        QVERIFY(!w->Find()->isEnabled());
        QVERIFY(w->Find()->isDefault());
    }

    void findCountsEveryOccurrenceAndSelectsTheFirst_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("total");
        QTest::newRow("lel, overlapping") << "lel" << 14;
        QTest::newRow("earth, earth, overlapping") << "earth, earth" << 3;
        QTest::newRow("lord") << "lord" << 291;
        QTest::newRow("Lord") << "Lord" << 1066;
        QTest::newRow("LORD") << "LORD" << 6652;
        QTest::newRow("three characters") << "the" << 96660;
        QTest::newRow("at offset 0, once") << "The King James Bible" << 1;
    }

    void findCountsEveryOccurrenceAndSelectsTheFirst()
    {
        QFETCH(QString, search);
        QFETCH(int, total);
        const QList<int> hits = occurrences(bibleText(), search.toLatin1());
        QCOMPARE(hits.size(), total);

        find(search);
        verifyOnHit(1, total, hits.first(), search.size());
        QVERIFY(!w->Find()->isDefault());
        QVERIFY(w->Find()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->EditField1());
        QCOMPARE(w->state.searchFrom, hits.first() + 2);
        QCOMPARE(messages, QStringList());
        // The search reads the text area's own bytes, not a copy of them.
        QCOMPARE(w->state.scratchText.constData(), w->EditField1()->Text().constData());
    }

    void aHitAtTheVeryStartAsksForANegativeTopLine()
    {
        w->EditField1()->setScrollPosition(900);
        find(QStringLiteral("The King James Bible"));
        QCOMPARE(w->EditField1()->SelStart(), 0);
        QCOMPARE(w->EditField1()->SelLength(), 20);
        QCOMPARE(w->EditField1()->ScrollPosition(), 0);
        // No book holds offset 0: the first book starts at 80 and the test is strict.
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Genesis"));
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
    }

    void theHitsLineIsTakenAtItsSecondCharacter()
    {
        // A search that begins with the blank hanging at the end of a display
        // line: its second character starts the next line, which is the one put
        // sixth from the top.
        const QByteArray text = bibleText();
        ReaderTextArea *area = w->EditField1();
        int blank = 2000000;
        while (!(text.at(blank) == ' ' && area->LineNumAtCharPos(blank + 1) == area->LineNumAtCharPos(blank) + 1))
            ++blank;
        QByteArray key = text.mid(blank, 12);
        while (occurrences(text, key).size() > 1)
            key = text.mid(blank, key.size() + 4);

        find(QString::fromLatin1(key));
        QCOMPARE(area->SelStart(), blank);
        QCOMPARE(area->ScrollPosition(), area->LineNumAtCharPos(blank) + 1 - 5);
    }

    void tooShortAStringSearchesNothing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("two letters") << "in";
        QTest::newRow("two characters in three UTF-16 units") << QStringLiteral("\U0001D538b");
    }

    void tooShortAStringSearchesNothing()
    {
        QFETCH(QString, search);
        ReaderTextArea *text = w->EditField1();
        text->setScrollPosition(700);
        text->setSelStart(5000);
        text->setSelLength(4);
        w->Book()->SetText(QStringLiteral("OT: Ruth"));
        w->Comments()->SetText(QStringLiteral("a note"));

        w->FindString()->setText(search);
        press(w->Find());
        QCOMPARE(messages, QStringList{QStringLiteral("The search string should be at least three characters!")});
        QCOMPARE(w->Comments()->Text(), QStringLiteral("a note")); // text of no bookmark stays
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->FindCount()->Text(), QString());
        QCOMPARE(w->AdHocHits()->Text(), QString());
        QCOMPARE(text->ScrollPosition(), 700);
        QCOMPARE(text->SelStart(), 5000);
        QCOMPARE(text->SelLength(), 4);
        QCOMPARE(w->Book()->Text(), QStringLiteral("OT: Ruth"));
        QVERIFY(w->Find()->isEnabled());
        QVERIFY(w->Find()->isDefault());
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
    }

    void withoutAMatchBothCountsReadZeroBeforeTheMessage_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("absent word") << "xyzzy";
        QTest::newRow("outside ASCII") << QStringLiteral("a\u00e9b");
        QTest::newRow("Greek") << QStringLiteral("\u1f00\u03b2\u03b3");
        QTest::newRow("case differs everywhere") << "jEHOVAH";
    }

    void withoutAMatchBothCountsReadZeroBeforeTheMessage()
    {
        QFETCH(QString, search);
        stopAnsweringMessageBoxes();
        QString shown;
        QStringList countsWhenShown;
        whenModalShows([&](QWidget *box) {
            shown = qobject_cast<QMessageBox *>(box) ? static_cast<QMessageBox *>(box)->text() : QString();
            countsWhenShown = {w->FindCount()->Text(), w->AdHocHits()->Text()};
            box->close();
        });
        w->FindString()->setText(search);
        press(w->Find());
        QCOMPARE(shown, QStringLiteral("Sorry, there is no match in the entire Bible!"));
        QCOMPARE(countsWhenShown, (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
        QVERIFY(w->Find()->isEnabled());
        QVERIFY(!w->Find()->isDefault());
        QCOMPARE(w->state.hitNumber, 0);
    }

    // Steps through the hits with the real buttons: F = Find, N = Find Next,
    // P = Find Previous; after each step the current hit must be the listed one.
    void stepsThroughTheHits_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("ordinals");
        // The 8th and 9th "lel" overlap 2 bytes apart in "Jehalelel": the
        // backward scan of a three-character string starts just before the hit.
        QTest::newRow("lel over the overlap") << "lel" << "FNNNNNNNNPNN" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 10};
        // Find Previous at the second hit starts 10 bytes back, already before
        // the first one, 7 bytes back: it finds nothing and changes nothing.
        QTest::newRow("earth, earth forward and back") << "earth, earth" << "FNNPP" << QList<int>{1, 2, 3, 2, 2};
        QTest::newRow("LORD forward and back") << "LORD" << "FNNNP" << QList<int>{1, 2, 3, 4, 3};
        // Between the first two "lord" stands a "LORD": stepping back compares
        // exactly, as the count does, so it does not stop there.
        QTest::newRow("lord back past a LORD") << "lord" << "FNP" << QList<int>{1, 2, 1};
        QTest::newRow("Find again starts anew") << "Lord" << "FNNF" << QList<int>{1, 2, 3, 1};
    }

    void stepsThroughTheHits()
    {
        QFETCH(QString, search);
        QFETCH(QString, steps);
        QFETCH(QList<int>, ordinals);
        const QList<int> hits = occurrences(bibleText(), search.toLatin1());
        type(search);
        for (int i = 0; i < steps.size(); ++i) {
            w->Comments()->SetText(QStringLiteral("typed"));
            const QChar step = steps.at(i);
            press(step == u'F' ? w->Find() : step == u'N' ? w->FindAgain() : w->FindPrevious());
            const int ordinal = ordinals.at(i);
            verifyOnHit(ordinal, int(hits.size()), hits.at(ordinal - 1), int(search.size()));
            QCOMPARE(w->Comments()->Text(), QStringLiteral("typed")); // text of no bookmark stays
            QVERIFY(w->commentOwner().commentDirty());
        }
        QCOMPARE(messages, QStringList());
    }

    void findNextAtTheLastHitChangesNothing()
    {
        find(QStringLiteral("Tirhakah"));
        const QList<int> hits = occurrences(bibleText(), "Tirhakah");
        QCOMPARE(hits.size(), 2);
        press(w->FindAgain());
        verifyOnHit(2, 2, hits.at(1), 8);
        w->EditField1()->setScrollPosition(42);
        w->Comments()->SetText(QStringLiteral("typed"));
        w->FindAgain_Action(); // the button is disabled: run its handler as a stray press would
        QCOMPARE(w->Comments()->Text(), QStringLiteral("typed")); // text of no bookmark stays
        QCOMPARE(w->FindCount()->Text(), QStringLiteral("2"));
        QCOMPARE(w->EditField1()->SelStart(), hits.at(1));
        QCOMPARE(w->EditField1()->ScrollPosition(), 42);
        QCOMPARE(w->state.matchPos, 0);
        QCOMPARE(w->state.searchFrom, hits.at(1) + 2);
    }

    void findPreviousBeforeTheFirstHitChangesNothing()
    {
        find(QStringLiteral("Tirhakah"));
        const int first = occurrences(bibleText(), "Tirhakah").first();
        w->EditField1()->setScrollPosition(42);
        w->Comments()->SetText(QStringLiteral("typed"));
        w->FindPrevious_Action();
        QCOMPARE(w->Comments()->Text(), QStringLiteral("typed")); // text of no bookmark stays
        QCOMPARE(w->FindCount()->Text(), QStringLiteral("1"));
        QCOMPARE(w->EditField1()->SelStart(), first);
        QCOMPARE(w->EditField1()->ScrollPosition(), 42);
        QCOMPARE(w->state.hitNumber, 1);
        QCOMPARE(w->state.searchFrom, first + 2);
        QCOMPARE(messages, QStringList());
    }

    void findPreviousFromTheEndWithNoEarlierHitScansToTheStart()
    {
        // The only hit is the last verse: stepping back finds nothing before it.
        const QList<int> hits = occurrences(bibleText(), "22:21 The grace");
        QCOMPARE(hits.size(), 1);
        find(QStringLiteral("22:21 The grace"));
        verifyOnHit(1, 1, hits.first(), 15);
        w->FindPrevious_Action();
        QCOMPARE(w->state.matchPos, 0);
        verifyOnHit(1, 1, hits.first(), 15);
    }

    void editingTheSearchStringStopsTheSteps()
    {
        find(QStringLiteral("LORD"));
        press(w->FindAgain());
        QTest::keyClick(w->FindString(), Qt::Key_S);
        QCOMPARE(w->FindCount()->Text(), QString());
        QCOMPARE(w->AdHocHits()->Text(), QString());
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
        QVERIFY(w->Find()->isDefault());

        // The old string again does not bring the steps back; only Find does.
        QTest::keyClick(w->FindString(), Qt::Key_Backspace);
        QCOMPARE(w->FindString()->Text(), QStringLiteral("LORD"));
        QVERIFY(!w->FindAgain()->isEnabled());
        QVERIFY(!w->FindPrevious()->isEnabled());
        QVERIFY(w->Find()->isEnabled());
        QTest::keyClick(w->FindString(), Qt::Key_Return);
        QCOMPARE(w->FindCount()->Text(), QStringLiteral("1"));
        QCOMPARE(w->AdHocHits()->Text(), QStringLiteral("6652"));
    }

    void findNextGoesOnFromTheLastHitNotFromTheView()
    {
        const QList<int> hits = occurrences(bibleText(), "Jerusalem");
        find(QStringLiteral("Jerusalem"));
        press(w->PageDown());
        press(w->PageDown());
        w->EditField1()->setSelStart(4000000);
        press(w->Update());
        press(w->FindAgain());
        verifyOnHit(2, int(hits.size()), hits.at(1), 9);
    }

    void eachHitNamesTheBookThatHoldsIt()
    {
        // The first "Corinth" lies in Acts, the last two in II Corinthians and II Timothy.
        find(QStringLiteral("Corinth"));
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: Acts"));
        QVERIFY(w->BackOneBook()->isEnabled());
        const int total = w->AdHocHits()->Text().toInt();
        while (w->FindAgain()->isEnabled())
            press(w->FindAgain());
        QCOMPARE(w->FindCount()->Text(), QString::number(total));
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: II Timothy"));
        press(w->FindPrevious());
        QCOMPARE(w->Book()->Text(), QStringLiteral("NT: II Corinthians"));
    }

    void aPasteOfTheWholeTextKeepsWhatTheFieldHolds()
    {
        ReaderTextArea *area = w->EditField1();
        area->SetFocus();
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.size() > TextField::kMaxChars);

        TextField *field = w->FindString();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("abc")); // a full field takes no more
        QCOMPARE(field->Text().size(), TextField::kMaxChars);
        QVERIFY(field->Text() == copied.left(TextField::kMaxChars)); // QCOMPARE would print it all

        // Pasted with the text's own line ends, what the field kept is found where it starts.
        QApplication::clipboard()->setText(QString::fromLatin1(bibleText()));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->Text().size(), TextField::kMaxChars);
        press(w->Find());
        verifyOnHit(1, 1, 0, TextField::kMaxChars);
        QCOMPARE(messages, QStringList());
    }
};

LUMENOR_TEST_MAIN(ReadingSearchTest)
#include "test_reading_search.moc"
