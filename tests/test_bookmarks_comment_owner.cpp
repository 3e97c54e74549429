#include "test_bookmarks_support.h"


using namespace bookmarkTest;

// The comment field belongs to one place at a time. Whatever gives it to
// another place settles the user's edit first, on the user's answer, and then
// shows the new place's comment as it is stored now.
class CommentOwnerTest : public QObject
{
    Q_OBJECT
private:
    QStringList shown;

    static QString questionCode(const QString &text)
    {
        if (text == QStringLiteral("Do you want to update your comment first?"))
            return QStringLiteral("update");
        if (text.startsWith(QStringLiteral("A comment is already stored for this place.")))
            return QStringLiteral("replace");
        if (text.startsWith(QStringLiteral("Last chance")))
            return QStringLiteral("delete");
        if (text.startsWith(QStringLiteral("No bookmark is chosen")))
            return QStringLiteral("no bookmark");
        if (text.startsWith(QStringLiteral("The bookmark was not added.")))
            return QStringLiteral("not added");
        if (text.startsWith(QStringLiteral("The text in the comment field belongs to no bookmark")))
            return QStringLiteral("belongs to none");
        return text;
    }

    void answer(const QStringList &buttons) { answerMessageBoxesInTurn(buttons, &shown); }
    QStringList shownCodes() const
    {
        QStringList codes;
        for (const QString &text : shown)
            codes << questionCode(text);
        return codes;
    }

    // A at line 200 with "storedA", B at line 400 with "b-old".
    static Window1 *openWithTwoBookmarks()
    {
        writeList("A\n200\nB\n400\n");
        writeComment("200", "storedA");
        writeComment("400", "b-old");
        return openMainWindow();
    }

    // The user's edit: text typed at the end, the whole field erased, or a
    // character typed and taken back.
    static void edit(Window1 *w, const QString &edit)
    {
        if (edit.isEmpty())
            return;
        if (edit == QStringLiteral("<typed and taken back>")) {
            typeComment(w, "x");
            QTest::keyClick(w->Comments(), Qt::Key_Backspace);
            return;
        }
        if (edit == QStringLiteral("<erase>")) {
            w->Comments()->setFocus();
            w->Comments()->selectAll();
            QTest::keyClick(w->Comments(), Qt::Key_Delete);
            return;
        }
        typeComment(w, edit);
    }

    static void act(Window1 *w, const QString &action)
    {
        if (action == QStringLiteral("add"))
            addBookmark(w, QStringLiteral("C"));
        else if (action == QStringLiteral("choose A"))
            chooseBookmark(w, 1);
        else if (action == QStringLiteral("delete"))
            QTest::mouseClick(w->DeleteBookmark(), Qt::LeftButton);
        else if (action == QStringLiteral("update"))
            QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        else if (action == QStringLiteral("close, disk full")) {
            FileSizeLimit full(4);
            QVERIFY(w->close());
        }
        else
            QFAIL(qPrintable(action));
    }

    // A control that moves the text away from the chosen bookmark's place.
    static void move(Window1 *w, const QString &control)
    {
        if (control == QStringLiteral("Page Down"))
            QTest::mouseClick(w->PageDown(), Qt::LeftButton);
        else if (control == QStringLiteral("Up"))
            QTest::mouseClick(w->Up(), Qt::LeftButton);
        else if (control == QStringLiteral("Next Book"))
            QTest::mouseClick(w->NextBook(), Qt::LeftButton);
        else if (control == QStringLiteral("Find")) {
            w->FindString()->setText(QStringLiteral("Jehalelel"));
            QTest::mouseClick(w->Find(), Qt::LeftButton);
        } else if (control == QStringLiteral("Jump")) {
            w->JumpMenu()->setCurrentIndex(19);
            w->Chap()->setText(QStringLiteral("3"));
            QTest::mouseClick(w->Jump(), Qt::LeftButton);
        } else {
            QFAIL(qPrintable(control));
        }
    }

    static QStringList moves() { return {"Page Down", "Up", "Next Book", "Find", "Jump"}; }

private slots:
    void init()
    {
        emptyDataFolder();
        shown.clear();
    }
    void cleanup()
    {
        stopAnsweringMessageBoxes();
        destroyAllWindows();
    }

    void theFieldsEditIsSettledBeforeTheFieldMoves_data()
    {
        QTest::addColumn<int>("chosen");        // 0: the title row, 1: A, 2: B
        QTest::addColumn<QString>("typed");     // the user's edit of the field
        QTest::addColumn<int>("line");          // the scroll bar moved to this line first; -1: not moved
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QByteArray>("fileA");  // 2001.txt afterwards
        QTest::addColumn<QByteArray>("fileB");  // 4001.txt
        QTest::addColumn<QByteArray>("file600"); // 6001.txt
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("edited");

        const QByteArray none("<missing>");
        const QStringList no;
        // Add Bookmark where the field's own bookmark is: one question at most.
        QTest::newRow("B edited, add at B's place, replace")
            << 2 << " edit" << 400 << "add" << QStringList{"Yes"} << QStringList{"replace"}
            << QByteArray("storedA") << QByteArray("b-old edit") << none << "b-old edit" << false;
        QTest::newRow("B edited, add at B's place, keep")
            << 2 << " edit" << 400 << "add" << QStringList{"No"} << QStringList{"replace"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "b-old" << false;
        QTest::newRow("B erased, add at B's place, replace")
            << 2 << "<erase>" << 400 << "add" << QStringList{"Yes"} << QStringList{"replace"}
            << QByteArray("storedA") << QByteArray("") << none << " " << false;
        // Add Bookmark at another bookmark's place.
        QTest::newRow("B edited, add at A's place, replace")
            << 2 << " edit" << 200 << "add" << QStringList{"Yes"} << QStringList{"replace"}
            << QByteArray("b-old edit") << QByteArray("b-old") << none << "b-old edit" << false;
        QTest::newRow("B edited, add at A's place, keep A's, store B's edit")
            << 2 << " edit" << 200 << "add" << QStringList{"No", "Yes"} << QStringList{"replace", "update"}
            << QByteArray("storedA") << QByteArray("b-old edit") << none << "storedA" << false;
        QTest::newRow("B edited, add at A's place, keep A's, drop B's edit")
            << 2 << " edit" << 200 << "add" << QStringList{"No", "No"} << QStringList{"replace", "update"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "storedA" << false;
        QTest::newRow("B erased, add at A's place, store B's edit")
            << 2 << "<erase>" << 200 << "add" << QStringList{"Yes"} << QStringList{"update"}
            << QByteArray("storedA") << QByteArray("") << none << "storedA" << false;
        QTest::newRow("B unedited, add at A's place, keep")
            << 2 << "" << 200 << "add" << QStringList{"No"} << QStringList{"replace"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "storedA" << false;
        QTest::newRow("B edited, add where nothing is stored")
            << 2 << " edit" << 600 << "add" << no << no
            << QByteArray("storedA") << QByteArray("b-old") << QByteArray("b-old edit") << "b-old edit" << false;
        // Text typed with no bookmark chosen.
        QTest::newRow("title row text, add at A's place, replace")
            << 0 << "note" << 200 << "add" << QStringList{"Yes"} << QStringList{"replace"}
            << QByteArray("note") << QByteArray("b-old") << none << "note" << false;
        QTest::newRow("title row text, add at A's place, keep")
            << 0 << "note" << 200 << "add" << QStringList{"No"} << QStringList{"replace"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "storedA" << false;
        QTest::newRow("title row text, choose A, let it go")
            << 0 << "note" << -1 << "choose A" << QStringList{"OK"} << QStringList{"belongs to none"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "storedA" << false;
        QTest::newRow("title row text, choose A, keep it")
            << 0 << "note" << -1 << "choose A" << QStringList{"Cancel"} << QStringList{"belongs to none"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "note" << true;
        QTest::newRow("title row text, Update Comment")
            << 0 << "note" << -1 << "update" << QStringList{"OK"} << QStringList{"no bookmark"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "note" << true;
        // The other ways the field changes hands.
        QTest::newRow("B edited, choose A, store")
            << 2 << " edit" << -1 << "choose A" << QStringList{"Yes"} << QStringList{"update"}
            << QByteArray("storedA") << QByteArray("b-old edit") << none << "storedA" << false;
        QTest::newRow("B edited, choose A, drop")
            << 2 << " edit" << -1 << "choose A" << QStringList{"No"} << QStringList{"update"}
            << QByteArray("storedA") << QByteArray("b-old") << none << "storedA" << false;
        QTest::newRow("B edited, delete B")
            << 2 << " edit" << -1 << "delete" << QStringList{"OK"} << QStringList{"delete"}
            << QByteArray("storedA") << none << none << "" << false;
        // An edit back to the stored text has nothing to store: a close on a full disk loses nothing.
        QTest::newRow("B typed and taken back, close on a full disk")
            << 2 << "<typed and taken back>" << -1 << "close, disk full" << no << no
            << QByteArray("storedA") << QByteArray("b-old") << none << "b-old" << false;
        QTest::newRow("B edited, Update Comment")
            << 2 << " edit" << -1 << "update" << no << no
            << QByteArray("storedA") << QByteArray("b-old edit") << none << "b-old edit" << false;
    }
    void theFieldsEditIsSettledBeforeTheFieldMoves()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(QString, action);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, asked);
        QFETCH(QByteArray, fileA);
        QFETCH(QByteArray, fileB);
        QFETCH(QByteArray, file600);
        QFETCH(QString, field);
        QFETCH(bool, edited);

        Window1 *w = openWithTwoBookmarks();
        if (chosen > 0)
            chooseBookmark(w, chosen);
        edit(w, typed);
        if (line >= 0)
            w->EditField1()->setScrollPosition(line); // leaves the field as it is
        answer(answers);
        act(w, action);
        stopAnsweringMessageBoxes();

        QCOMPARE(shownCodes(), asked);
        QCOMPARE(commentBytes("200"), fileA);
        QCOMPARE(commentBytes("400"), fileB);
        QCOMPARE(commentBytes("600"), file600);
        QCOMPARE(w->Comments()->Text(), field);
        QCOMPARE(w->commentOwner().commentDirty(), edited);
        QCOMPARE(w->Bookmarks()->ListIndex(), w->commentOwner().bookmarkIndex()); // the menu names the field's row
        if (action == QStringLiteral("add")) {
            QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "A", "B", "C"}));
            QCOMPARE(w->Bookmarks()->ListIndex(), 3);
        }

        // The field shows the truth: one more edit and the close store it
        // under the field's own bookmark, on top of what the field showed.
        const int row = w->Bookmarks()->ListIndex();
        if (row <= 0 || action.startsWith(QStringLiteral("close")))
            return;
        const QString place = w->ScrollList()->Cell(row, 0);
        typeComment(w, "+");
        QVERIFY(w->close());
        QCOMPARE(commentBytes(place), (field + QLatin1Char('+')).toUtf8());
    }

    // A move lets go of the chosen bookmark: the field is emptied and the menu
    // shows its title row, so what is typed next replaces no stored comment.
    // The close then asks about it as text of no bookmark; choosing the
    // bookmark again shows its comment as stored.
    void aMoveLetsGoOfTheChosenBookmark_data()
    {
        QTest::addColumn<QString>("typed");          // before the move
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QByteArray>("fileB");       // 4001.txt after the move
        for (const QString &control : moves()) {
            QTest::addRow("B shown, %s", qPrintable(control)) << QString() << QStringList() << QByteArray("b-old");
            QTest::addRow("B edited, %s, store", qPrintable(control))
                << " edit" << QStringList{"Yes"} << QByteArray("b-old edit");
            QTest::addRow("B edited, %s, drop", qPrintable(control)) << " edit" << QStringList{"No"} << QByteArray("b-old");
        }
    }
    void aMoveLetsGoOfTheChosenBookmark()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, fileB);
        const QString control = QString::fromLatin1(QTest::currentDataTag()).section(QStringLiteral(", "), 1, 1);
        Window1 *w = openWithTwoBookmarks();
        chooseBookmark(w, 2);
        edit(w, typed);
        answer(answers);
        move(w, control);
        stopAnsweringMessageBoxes();

        QCOMPARE(shownCodes(), answers.isEmpty() ? QStringList() : QStringList{"update"});
        QVERIFY(w->EditField1()->ScrollPosition() != 400);
        QCOMPARE(commentBytes("400"), fileB);
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        QCOMPARE(w->commentOwner().bookmarkIndex(), 0);
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);

        // What is typed now belongs to no bookmark: the close asks before it goes.
        typeComment(w, "my addition");
        answer({"OK"});
        QVERIFY(w->close());
        stopAnsweringMessageBoxes();
        QCOMPARE(shownCodes().mid(answers.size()), QStringList{"belongs to none"});
        QCOMPARE(commentBytes("400"), fileB);
        QCOMPARE(commentBytes("200"), QByteArray("storedA"));
    }

    void choosingTheBookmarkAgainGoesBackToIt()
    {
        Window1 *w = openWithTwoBookmarks();
        chooseBookmark(w, 2);
        QTest::mouseClick(w->PageDown(), Qt::LeftButton);
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);
        chooseBookmark(w, 2);
        QCOMPARE(w->EditField1()->ScrollPosition(), 400);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("b-old"));
        QCOMPARE(w->commentOwner().bookmarkIndex(), 2);
    }

    // Text typed with no bookmark chosen survives every move, still marked,
    // and a bookmark added at the new place takes it.
    void textOfNoBookmarkSurvivesAMove_data()
    {
        QTest::addColumn<QString>("control");
        for (const QString &control : moves())
            QTest::addRow("%s", qPrintable(control)) << control;
    }
    void textOfNoBookmarkSurvivesAMove()
    {
        QFETCH(QString, control);
        Window1 *w = openWithTwoBookmarks();
        w->EditField1()->setScrollPosition(1000);
        typeComment(w, "title words");
        answer({});
        move(w, control);
        stopAnsweringMessageBoxes();
        QCOMPARE(shownCodes(), QStringList());
        QCOMPARE(w->Comments()->Text(), QStringLiteral("title words"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->Bookmarks()->ListIndex(), 0);

        const QString place = QString::number(w->EditField1()->ScrollPosition());
        QVERIFY(place != QStringLiteral("1000"));
        addBookmark(w, "C");
        QCOMPARE(commentBytes(place), QByteArray("title words"));
        QVERIFY(!w->commentOwner().commentDirty());
        QCOMPARE(w->Bookmarks()->ListIndex(), 3);
    }

    // The question about replacing a stored comment has a way back: Cancel or
    // Escape adds no bookmark and leaves the text in the field, still marked.
    // It says what No does: text for this place is let go, an edit of
    // another bookmark is offered to it.
    void theReplaceQuestionHasAWayBack_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("no");
        const QString letGo = QStringLiteral("No keeps the stored comment and lets the text in the comment field go.");
        const QString offered =
            QStringLiteral("No keeps the stored comment; your edit is then offered to its own bookmark.");
        QTest::newRow("title row text at A's place, Cancel")
            << 0 << "my new words" << 200 << "Cancel" << "my new words" << letGo;
        QTest::newRow("title row text at A's place, Escape")
            << 0 << "my new words" << 200 << "<Escape>" << "my new words" << letGo;
        QTest::newRow("B edited at B's place, Cancel") << 2 << " edit" << 400 << "Cancel" << "b-old edit" << letGo;
        QTest::newRow("B edited at A's place, Escape") << 2 << " edit" << 200 << "<Escape>" << "b-old edit" << offered;
    }
    void theReplaceQuestionHasAWayBack()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(QString, answer);
        QFETCH(QString, field);
        QFETCH(QString, no);
        Window1 *w = openWithTwoBookmarks();
        if (chosen > 0)
            chooseBookmark(w, chosen);
        typeComment(w, typed);
        w->EditField1()->setScrollPosition(line); // the scroll bar leaves the field as it is
        this->answer({answer});
        addBookmark(w, "Dup");
        stopAnsweringMessageBoxes();

        QCOMPARE(shownCodes(), QStringList{"replace"});
        QVERIFY2(shown.first().contains(no), qPrintable(shown.first()));
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "A", "B"}));
        QCOMPARE(listBytes(), QByteArray("A\n200\nB\n400\n"));
        QVERIFY(!MyBookmarkInstance()->isVisible());
        QCOMPARE(w->Comments()->Text(), field);
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->Bookmarks()->ListIndex(), chosen);
        QCOMPARE(commentBytes("200"), QByteArray("storedA"));
        QCOMPARE(commentBytes("400"), QByteArray("b-old"));
    }

    // An edit taken back to the stored text is no edit: choosing another
    // bookmark asks nothing.
    void anEditTakenBackAsksNothing()
    {
        Window1 *w = openWithTwoBookmarks();
        chooseBookmark(w, 2);
        edit(w, QStringLiteral("<typed and taken back>"));
        answer({});
        chooseBookmark(w, 1);
        stopAnsweringMessageBoxes();
        QCOMPARE(shownCodes(), QStringList());
        QCOMPARE(w->Comments()->Text(), QStringLiteral("storedA"));
    }

    // A store that fails while a bookmark is added stops the add before
    // anything changes; the edit is later stored where it belongs.
    void aFailedStoreStopsTheAddWithNothingChanged_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("failing"); // "size": every write is cut short; "B": B's file is a folder
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("replacing A's comment") << 200 << QStringList{"Yes"} << "size" << QStringList{"replace", "not added"};
        QTest::newRow("storing B's edit") << 200 << QStringList{"No", "Yes"} << "B"
                                          << QStringList{"replace", "update", "not added"};
        QTest::newRow("a place with nothing stored") << 600 << QStringList() << "size" << QStringList{"not added"};
    }
    void aFailedStoreStopsTheAddWithNothingChanged()
    {
        QFETCH(int, line);
        QFETCH(QStringList, answers);
        QFETCH(QString, failing);
        QFETCH(QStringList, asked);
        Window1 *w = openWithTwoBookmarks();
        chooseBookmark(w, 2);
        typeComment(w, " B-edit");
        w->EditField1()->setScrollPosition(line);
        if (failing == QStringLiteral("B")) {
            QFile::remove(commentPath("400"));
            QDir().mkpath(commentPath("400"));
        }
        QPointer<MyBookmark> dialog = openNameDialog(w);
        QTest::keyClicks(dialog->BookmarkField(), "C");
        answer(answers);
        {
            FileSizeLimit limit(failing == QStringLiteral("size") ? 4 : RLIM_INFINITY);
            QTest::mouseClick(dialog->Enter(), Qt::LeftButton);
        }
        stopAnsweringMessageBoxes();

        QCOMPARE(shownCodes(), asked);
        QVERIFY2(shown.last().contains("could not be saved"), qPrintable(shown.last()));
        QCOMPARE(bookmarkNames(w), (QStringList{"Bookmarks", "A", "B"}));
        QCOMPARE(w->Bookmarks()->ListIndex(), 2);
        QCOMPARE(w->Comments()->Text(), QStringLiteral("b-old B-edit"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(commentBytes("200"), QByteArray("storedA"));
        QVERIFY(!QFile::exists(commentPath("600")));
        QVERIFY(dialog && dialog->isVisible()); // the name is still there for another try
        QCOMPARE(dialog->BookmarkField()->Text(), QStringLiteral("C"));
        QCOMPARE(listBytes(), QByteArray("A\n200\nB\n400\n"));

        // Once it can be stored, Update Comment stores the edit under B only.
        QDir().rmdir(commentPath("400"));
        QTest::mouseClick(w->UpdateComment(), Qt::LeftButton);
        QCOMPARE(commentBytes("400"), QByteArray("b-old B-edit"));
        QCOMPARE(commentBytes("200"), QByteArray("storedA"));
        QVERIFY(w->close());
        QCOMPARE(commentBytes("200"), QByteArray("storedA"));
        QCOMPARE(listBytes(), QByteArray("A\n200\nB\n400\n"));
    }

    // Text typed for a place whose stored comment cannot be read is not stored
    // over it by Add Bookmark; it stays in the field, still an edit, for
    // Update Comment or the close.
    void textForAnUnreadablePlaceStaysInTheField_data()
    {
        QTest::addColumn<int>("chosen"); // 0: the title row, 1: B
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("B's own place") << 1 << "200" << QStringList{"could not be read", "was added"};
        QTest::newRow("the title row, at the start") << 0 << "0" << QStringList{"was added"};
    }
    void textForAnUnreadablePlaceStaysInTheField()
    {
        QFETCH(int, chosen);
        QFETCH(QString, place);
        QFETCH(QStringList, asked);
        writeList("B\n200\n");
        writeUnreadableComment(place, "unreadable");
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        Window1 *w = openMainWindow();
        answer({});
        if (chosen > 0)
            chooseBookmark(w, chosen);
        w->EditField1()->setScrollPosition(place.toInt());
        typeComment(w, "my new comment");
        addBookmark(w, "New");
        stopAnsweringMessageBoxes();

        QCOMPARE(shown.size(), asked.size());
        for (int i = 0; i < asked.size(); ++i)
            QVERIFY2(shown[i].contains(asked[i]), qPrintable(shown[i]));
        QVERIFY2(shown.last().contains("stays in the field"), qPrintable(shown.last()));
        QCOMPARE(w->Comments()->Text(), QStringLiteral("my new comment"));
        QVERIFY(w->commentOwner().commentDirty());
        QCOMPARE(w->Bookmarks()->List(w->commentOwner().bookmarkIndex()), QStringLiteral("New"));
        makeReadableAgain(place);
        QCOMPARE(commentBytes(place), QByteArray("unreadable"));
        // The close stores it where the user typed it.
        QVERIFY(w->close());
        QCOMPARE(commentBytes(place), QByteArray("my new comment"));
    }

    void anEditIsSettledBeforeAnUnreadableCommentsPlaceTakesTheField()
    {
        writeList("B\n400\n");
        writeComment("400", "b-old");
        writeUnreadableComment("300", "unreadable");
        PermissionsBind bind;
        if (!permissionsBind())
            QSKIP("file permissions do not bind this process");
        Window1 *w = openMainWindow();
        chooseBookmark(w, 1);
        typeComment(w, " B-edit");
        w->EditField1()->setScrollPosition(300);
        answer({"Yes", "OK"});
        addBookmark(w, "Two");
        stopAnsweringMessageBoxes();
        // B's edit goes to B before the field is given to the new bookmark.
        QCOMPARE(shownCodes().first(), QStringLiteral("update"));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].contains("left as it is"), qPrintable(shown[1]));
        QCOMPARE(commentBytes("400"), QByteArray("b-old B-edit"));
        QCOMPARE(w->Comments()->Text(), QString());
        QVERIFY(!w->commentOwner().commentDirty());
        QVERIFY(w->close());
        makeReadableAgain("300");
        QCOMPARE(commentBytes("300"), QByteArray("unreadable"));
        QCOMPARE(listBytes(), QByteArray("B\n400\nTwo\n300\n"));
    }
};

LUMENOR_TEST_MAIN(CommentOwnerTest)
#include "test_bookmarks_comment_owner.moc"
