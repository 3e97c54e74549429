/*
 * Drives the whole manual update check end to end against a local HTTP server. The Check Now menu
 * opens the version dialog, its button opens the update window, and that window fetches the feed
 * and then shows a message box, the upgrade question or nothing. FeedServer plays the web site
 * with one fixed behaviour per test, from a proper reply to silence, a reset or a body without
 * end. runCheck starts a check and polls every 10 ms with answerModal, which records any modal
 * that is up into a CheckRun and answers it so that the nested dialog loops end; verifyCheckEnded
 * then asserts that every window closed before the watchdog fired. Each test points the feed
 * address at its own server with setUpdateFeedUrl and then compares what the CheckRun recorded.
 */
#include "TestSupport.h"
#include "shell/Addresses.h"
#include "shell/App.h"
#include "update/HttpClient.h"
#include "update/selfTest.h"
#include "update/updateWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <array>
#include <sys/socket.h>

namespace {

// How long a check may go on before the test takes it for one that never
// ends. Not a speed limit: a sanitized build on a busy machine takes seconds to
// lay out the longest release notes, so the bound is far beyond any real check.
constexpr int kBound = 120000;

// The exact texts the program must show; the tests compare whole strings, so a change of wording
// in the program has to be made here too.
const QString kCurrentMessage = QStringLiteral("You are using the current version. No update is available.");
// answerModal recognises the upgrade question by this title alone.
const QString kTitle = QStringLiteral("New version available!");

// The feed's version stands in an isolate (U+2068 to U+2069) within the question.
QString freeQuestion(const QString &version)
{
    // The installed version 3.0.0 is written into the expected text, and the version rows treat
    // 3.0.0 as installed, so these expectations assume a build of that version.
    return QStringLiteral("Version \u2068") + version
           + QStringLiteral("\u2069 is now available. (You are using version 3.0.0.) This is a free upgrade. "
                            "Would you like to automatically download this update (using your web browser)?");
}

// Differs from the free question only in the kind of upgrade and in offering the trial version.
QString paidQuestion(const QString &version)
{
    return QStringLiteral("Version \u2068") + version
           + QStringLiteral("\u2069 is now available. (You are using version 3.0.0.) This is a paid upgrade. "
                            "Would you like to automatically download the trial version (using your web browser)?");
}

// Built with `arg`, so errorMessage(QString()) leaves the code empty, which failedRequests uses to
// split a shown message into its fixed text and its code.
QString errorMessage(const QString &code)
{
    return QStringLiteral("There was a communication error with the website. Please try again later. (Code: %1)").arg(code);
}

// Content-Length is the body's real size and the connection closes after it, so the reply ends
// cleanly unless a row writes its own broken head. Extra headers go in just before the blank line
// and must each end with CR LF.
QByteArray httpReply(const QByteArray &body, const QByteArray &status = "200 OK", const QByteArray &headers = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// The three elements side by side, with no declaration and no root element, which is enough for
// the program's plain-text search; the defaults give a free upgrade with one line of notes.
QByteArray feed(const QByteArray &version, const QByteArray &description = "New psalms", const QByteArray &free = "Yes")
{
    return "<CurrentVersion>" + version + "</CurrentVersion><Description>" + description + "</Description><Free>" + free
           + "</Free>";
}

// A table-driven CRC taken least significant bit first, with the register started at all ones and
// inverted at the end; gzipped puts it in the gzip trailer, which holds a CRC-32 of the
// uncompressed data.
quint32 crc32Of(const QByteArray &data)
{
    // Built once, on the first call, through a static local that C++ initialises thread-safely;
    // entry n is the register after n's eight bits have been shifted through.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    // Each byte picks a table entry by the low eight bits of register xor byte, and the register
    // moves down one byte.
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// gzip's trailer fields are 32-bit little-endian, lowest byte first.
void appendLittleEndian(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The data as a gzip stream: qCompress's deflate stream without its length
// prefix, zlib header and checksum, inside a gzip header and trailer.
QByteArray gzipped(const QByteArray &data)
{
    // qCompress puts a four-byte length ahead of its zlib stream, which `mid(4)` drops; level 9
    // compresses hardest, which keeps the bombs small on the wire.
    const QByteArray zlib = qCompress(data, 9).mid(4);
    // The length is given because the header bytes include zeros, which would end a C string.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    out += zlib.mid(2).chopped(4);
    appendLittleEndian(out, crc32Of(data));
    // The trailer ends with the input size modulo 2^32; the cast to quint32 keeps only the low 32
    // bits of a larger size.
    appendLittleEndian(out, quint32(data.size()));
    return out;
}

// A reply that is small on the wire and inflates to `size` bytes of a feed.
QByteArray gzipBomb(qsizetype size)
{
    // Starts with a real feed, so a client that did inflate the body would find a newer version
    // and ask the upgrade question instead of failing; the spaces compress to almost nothing.
    // `size` must be at least the feed's own length.
    QByteArray inflated = feed("3.1.0");
    inflated.append(QByteArray(size - inflated.size(), ' '));
    return gzipped(inflated);
}

// An HTTP server on 127.0.0.1 that answers every request in one way.
class FeedServer : public QObject
{
public:
    // Reply writes m_reply and closes; CutReply writes it and closes later; Silent never answers;
    // Trickle sends a version digit every 20 ms under a length it never reaches; ResetMidReply
    // sends part of a body and then resets; Endless streams body bytes with no length.
    enum class Behaviour { Reply, CutReply, Silent, Trickle, ResetMidReply, Endless };

    // Listens on a free loopback port chosen by the system, and url() reads that port back, so
    // each test gets its own address. m_reply is used only by Reply and CutReply.
    explicit FeedServer(Behaviour behaviour, const QByteArray &reply = {}) : m_behaviour(behaviour), m_reply(reply)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &FeedServer::accept);
    }

    QUrl url(const QString &path = QStringLiteral("/Updates/lumenor.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    QList<QByteArray> requests; // the head of each request, as received
    qint64 bytesSent = 0;       // body bytes of Trickle and Endless
    bool clientGone = false;    // the client closed or dropped a connection

private:
    // Takes every pending connection in one go, since one newConnection signal may stand for
    // several; QTcpServer makes each socket its child, so the sockets go with the server.
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The server never closes a socket itself in Silent, Trickle or Endless, the
            // behaviours whose tests read clientGone, so there the signal means the client went.
            connect(socket, &QTcpSocket::disconnected, this, [this] { clientGone = true; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    }

    // Collects bytes per socket until the blank line that ends the request head, then answers
    // once; data arriving later on that socket is appended but never answered, so each connection
    // gets one reply and requests holds one head per connection.
    void readRequest(QTcpSocket *socket)
    {
        QByteArray &head = m_heads[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n") || m_answered.contains(socket))
            return;
        m_answered.insert(socket);
        requests.append(head);
        respond(socket);
    }

    void respond(QTcpSocket *socket)
    {
        switch (m_behaviour) {
        case Behaviour::Reply:
            // disconnectFromHost waits until the buffered reply has been written, so the client
            // gets the whole reply and then the end of the stream.
            socket->write(m_reply);
            socket->disconnectFromHost();
            return;
        case Behaviour::CutReply:
            // The connection ends a while after the part. When both arrive
            // together, Qt can now and then take a chunked body cut short for
            // a whole one, and nothing it hands the program tells the two
            // apart; the pause lets the rows test what the program does with
            // a cut that Qt reports.
            socket->write(m_reply);
            // Pushes the part out now, so it reaches the client well before the delayed close.
            socket->flush();
            QTimer::singleShot(300, socket, [socket] { socket->disconnectFromHost(); });
            return;
        case Behaviour::Silent:
            return;
        case Behaviour::Trickle: {
            // The declared length is far beyond what will ever be sent, so the client can never
            // finish the body while bytes keep arriving.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n<CurrentVersion>");
            // The timer is the socket's child, so it stops dripping when the socket is deleted.
            auto *drip = new QTimer(socket);
            // Only the digits count; cancelWhileWaiting waits for five of them to be sure the body
            // is flowing before it cancels.
            connect(drip, &QTimer::timeout, socket, [this, socket] { bytesSent += socket->write("3"); });
            drip->start(20);
            return;
        }
        case Behaviour::ResetMidReply:
            // Announces 1000 body bytes but sends only a few, so the reset comes while the client
            // still expects more.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<CurrentVersion>3.0");
            socket->flush();
            QTimer::singleShot(100, socket, [socket] {
                // A zero linger time makes the close a reset.
                const linger reset{1, 0};
                // SO_LINGER is set on the native descriptor just before abort, which uses the
                // POSIX socket API from sys/socket.h.
                setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                socket->abort();
            });
            return;
        case Behaviour::Endless:
            // With no Content-Length and Connection: close, the body lasts until the server
            // closes, which it never does; the installed version's feed comes first, so only the
            // reply's size can make the check fail.
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + feed("3.0.0"));
            // Each time bytes leave the write buffer, another 64 KB chunk is queued if less than
            // one chunk is waiting, so the server sends as fast as the connection takes data and
            // stops once the socket is no longer connected.
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
                static const QByteArray chunk(64 * 1024, 'x');
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < chunk.size())
                    bytesSent += socket->write(chunk);
            });
            return;
        }
    }

    Behaviour m_behaviour;
    QByteArray m_reply;
    QTcpServer m_server;
    // Keyed by socket pointer, as is m_answered, which marks sockets already answered so that each
    // gets one reply.
    QHash<QTcpSocket *, QByteArray> m_heads;
    QSet<QTcpSocket *> m_answered;
};

// A port on which nothing listens.
quint16 closedPort()
{
    // Binds a free port, reads it and closes the server on return; connecting afterwards is
    // refused unless something else takes that port in the meantime.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Compares the button text with its mnemonic ampersands removed, so `&OK` matches `OK`; the first
// match is clicked, and false means no such button was found.
bool pressButton(QWidget *modal, const QString &text)
{
    const auto buttons = modal->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            button->click();
            return true;
        }
    }
    return false;
}

// Null when no window of that name is found or the one found is not an updateWindow;
// verifyCheckEnded relies on that to see the window gone.
updateWindow *openUpdateWindow() { return qobject_cast<updateWindow *>(findImplicitWindow(updateWindow::fullName())); }

// A version dialog that still exists but is hidden does not count.
int visibleVersionDialogs()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<selfTest *>(window) && window->isVisible())
            ++count;
    return count;
}

// One update check from "Check Now" until the update window has closed: what
// the user does, and what the check showed.
struct CheckRun
{
    // A button's text, or `Escape`, `Return` or `close box` as answerQuestion reads them.
    QString questionAnswer = QStringLiteral("Cancel");
    // Called while the update window waits, until it returns true (it has acted).
    std::function<bool(updateWindow *)> whileWaiting;

    // Texts of the message boxes answered, in order; labelAtMessage and barShownAtMessage hold the
    // update window's state when the last one came up.
    QStringList messages;
    QString labelAtMessage;
    // Starts true, so the checks for a hidden bar pass only once a box has been recorded with the
    // bar hidden; barShownAtQuestion below works the same way.
    bool barShownAtMessage = true;
    bool messageOwnedByWindow = false; // the last message belonged to the update window
    bool messageSelectable = false;    // its text could be selected by mouse and keyboard

    // How many times the question was recorded; the fields after it describe the last one.
    int questions = 0;
    QString title, question, defaultButton;
    QString explanation; // as shown: its lines, each ended by "\n" but the last
    QStringList buttons;
    bool showsQuestionIcon = false;
    // Left as AutoText when no message label is found, which the plain-text check then rejects.
    Qt::TextFormat questionFormat = Qt::AutoText;
    // Starts true, the failing value for feedTextsAreShownAsPlainText, and is overwritten only
    // when an explanation view exists.
    bool explanationOpensLinks = true;
    bool explanationReachable = false; // scroll bars bring every part of it into view
    int explanationLines = 0;          // lines the text takes at the width shown
    int explanationLinesShown = 0;     // whole lines the view shows at once
    bool explanationLinesFit = false;  // no laid-out line is wider than the view
    int explanationLastLineRows = 0;   // lines the text after its last line end takes
    bool questionInOrder = false;      // the program's sentence after the version reads left to right
    QString labelAtQuestion;
    bool barShownAtQuestion = true;
    QRect questionFrame, screenArea;
    bool questionButtonsShown = false;

    // Set by runCheck's watchdog; from then on answerModal closes any modal that is up, so the
    // nested loops unwind.
    bool timedOut = false;
};

// True when the characters of `part`, as the label lays its text out on one
// line, stand from left to right in their own order.
bool readsLeftToRight(const QLabel *label, const QString &part)
{
    const QString text = label->text();
    const qsizetype from = text.indexOf(part);
    // A part the label does not hold counts as out of order, so a changed sentence fails as well.
    if (from < 0)
        return false;
    // Lays the label's whole text out on one line wide enough never to wrap, so the visual
    // positions come from bidirectional reordering alone.
    QTextLayout layout(text, label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    // Each caret position must lie strictly right of the one before; a direction override that
    // reversed the sentence would make some step go left or stand still.
    for (qsizetype i = from; i + 1 < from + part.size(); ++i)
        if (line.cursorToX(int(i)) >= line.cursorToX(int(i + 1)))
            return false;
    return true;
}

// The picture a message box of this window shows for a standard icon.
QImage standardIconImage(QWidget *box, QStyle::StandardPixmap icon)
{
    // Uses the message-box icon size of the box's style, so the picture can be compared pixel for
    // pixel with the icon label's.
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return box->style()->standardIcon(icon, nullptr, box).pixmap(size, size).toImage();
}

// True when every part of the view's text can be brought into view: each
// scroll bar reaches the far edge of the text.
bool wholeContentReachable(QTextEdit *view)
{
    const QSizeF content = view->document()->size();
    const QSize shown = view->viewport()->size();
    const auto reaches = [](const QScrollBar *bar, qreal beyondView) {
        // A direction needs no bar where the text fits; otherwise the bar must show and its
        // maximum must cover the overflow, e.g. 900 px of text in a 300 px view needs a maximum of
        // at least 600.
        return beyondView <= 0 || (bar->isVisible() && bar->maximum() >= beyondView);
    };
    return reaches(view->verticalScrollBar(), content.height() - shown.height())
           && reaches(view->horizontalScrollBar(), content.width() - shown.width());
}

// The document's lines as laid out, and whether each lies within the width.
struct LaidOutLines
{
    int count = 0;
    bool withinWidth = true;
    int ofLastLine = 0; // lines that the text after the last line end takes
};

// Sums the laid-out lines of every block. ofLastLine is overwritten for each block, so it ends as
// the line count of the final block, the text after the last line end. The figures are only
// meaningful once the view has laid the document out at its shown width.
LaidOutLines laidOutLines(const QTextDocument *document, int width)
{
    LaidOutLines lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        lines.count += layout->lineCount();
        lines.ofLastLine = layout->lineCount();
        // naturalTextWidth is the width the line's glyphs take, so a word the view failed to break
        // would show as wider than the viewport.
        for (int i = 0; i < layout->lineCount(); ++i)
            lines.withinWidth = lines.withinWidth && layout->lineAt(i).naturalTextWidth() <= width;
    }
    return lines;
}

// Rebuilds the text block by block, joined with `\n`, so each line end compares as one newline and
// no trailing newline is added.
QString shownLines(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QLatin1Char('\n'));
}

// True when any fragment carries anchor formatting, that is when the text was read as rich text
// holding a link.
bool holdsLink(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isAnchor())
                return true;
    return false;
}

// True when the parts of `shown` between its ellipses are the text's own, in
// order, and each ellipsis stands where the shown notes reached their limit of
// characters or a word the limit of its length.
bool cutOnlyAtTheLimits(const QString &shown, const QString &text)
{
    const QChar mark(0x2026);
    // Each piece between marks must occur in the text at or after the place where the previous
    // piece ended.
    const QStringList parts = shown.split(mark);
    qsizetype from = 0;
    qsizetype shownChars = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        from = text.indexOf(part, from);
        if (from < 0)
            return false;
        from += part.size();
        shownChars += part.size();
        if (i + 1 == parts.size())
            break;
        // The word running at the cut starts after the piece's last whitespace character, or at 0
        // when there is none, as lastIndexOf then gives -1.
        const qsizetype wordStart = part.lastIndexOf(QRegularExpression(QStringLiteral("\\s"))) + 1;
        // With word limit 5, a piece ending `ab cdefg` passes by the word rule, because its last
        // word has exactly 5 letters; otherwise the shown count, marks included, must have reached
        // the character limit.
        const bool charsFull = shownChars == updateWindow::kShownDescriptionChars;
        const bool wordFull = part.size() - wordStart == updateWindow::kShownDescriptionWordChars;
        if (!charsFull && !wordFull)
            return false;
        ++shownChars; // the mark
    }
    return true;
}

// Copies what the question shows into the run before answerQuestion closes it. Each call
// overwrites the previous question's fields, so they describe the last question only.
void recordQuestion(CheckRun &run, QWidget *box, updateWindow *window)
{
    ++run.questions;
    run.title = box->windowTitle();
    // The labels and the view are found by object name, so a renamed widget leaves these fields at
    // their defaults and the checks that read them fail.
    if (auto *message = box->findChild<QLabel *>(QStringLiteral("message"))) {
        run.question = message->text();
        run.questionFormat = message->textFormat();
        run.questionInOrder = readsLeftToRight(message, QStringLiteral(" is now available. (You are using version 3.0.0.) "));
    }
    run.explanation.clear();
    // Starts true so a question without notes passes; an explanation view, where there is one,
    // overwrites it.
    run.explanationReachable = true;
    if (auto *explanation = box->findChild<QTextEdit *>(QStringLiteral("explanation"))) {
        const QTextDocument *document = explanation->document();
        run.explanation = shownLines(document);
        // A QTextBrowser counts as able to open links even when its text holds no anchor.
        run.explanationOpensLinks = holdsLink(document) || qobject_cast<QTextBrowser *>(explanation);
        run.explanationReachable = wholeContentReachable(explanation);
        const LaidOutLines lines = laidOutLines(document, explanation->viewport()->width());
        run.explanationLines = lines.count;
        run.explanationLinesFit = lines.withinWidth;
        run.explanationLastLineRows = lines.ofLastLine;
        // Whole lines only: viewport height divided by line spacing, rounded down, e.g. 100 px at
        // 16 px spacing gives 6.
        run.explanationLinesShown = explanation->viewport()->height() / explanation->fontMetrics().lineSpacing();
    }
    auto *icon = box->findChild<QLabel *>(QStringLiteral("icon"));
    // The icon counts only if its picture equals the style's question icon at the message-box
    // size, so a warning or information icon fails.
    run.showsQuestionIcon = icon && icon->pixmap().toImage() == standardIconImage(box, QStyle::SP_MessageBoxQuestion);
    const auto buttons = box->findChildren<QPushButton *>();
    run.buttons.clear();
    run.defaultButton.clear();
    // True only when there is at least one push button and every one is visible and lies wholly
    // inside the box.
    run.questionButtonsShown = !buttons.isEmpty();
    for (QPushButton *button : buttons) {
        run.buttons.append(button->text());
        if (button->isDefault())
            run.defaultButton = button->text();
        run.questionButtonsShown = run.questionButtonsShown && button->isVisible()
                                   && box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size()));
    }
    // The frame, title bar included, and the screen's available area, so longFeedTextsFitTheScreen
    // can check that the whole box stays on the screen.
    run.questionFrame = box->frameGeometry();
    run.screenArea = box->screen()->availableGeometry();
    // With no update window, the label reads empty and the bar counts as hidden.
    run.labelAtQuestion = window ? window->StaticText1()->Text() : QString();
    run.barShownAtQuestion = window && !window->ProgressBar1()->isHidden();
}

// Any answer other than the three special words is taken as a button text; a text no button has
// presses nothing, and the box stays up, recorded again on each poll, until the watchdog closes
// it.
void answerQuestion(QWidget *box, const QString &answer)
{
    if (answer == QStringLiteral("Escape"))
        QTest::keyClick(box, Qt::Key_Escape);
    else if (answer == QStringLiteral("Return"))
        QTest::keyClick(box, Qt::Key_Return);
    else if (answer == QStringLiteral("close box"))
        box->close();
    else
        pressButton(box, answer);
}

// Called by runCheck's 10 ms timer, it deals with the one active modal at each call. The upgrade
// question is recognised by its title, any other QMessageBox is recorded and dismissed with OK,
// and the waiting update window is handed to whileWaiting.
void answerModal(CheckRun &run)
{
    QWidget *modal = QApplication::activeModalWidget();
    // A modal may already be active but not yet shown; it is left for a later tick.
    if (!modal || !modal->isVisible())
        return;
    // After the watchdog every modal is simply closed, so the nested loops unwind and runCheck
    // returns for verifyCheckEnded to report the timeout.
    if (run.timedOut) {
        modal->close();
        return;
    }
    updateWindow *window = openUpdateWindow();
    // The title is checked before the message-box branch, so the question is recognised whatever
    // its class.
    if (modal->windowTitle() == kTitle) {
        recordQuestion(run, modal, window);
        answerQuestion(modal, run.questionAnswer);
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        run.messages.append(box->text());
        run.labelAtMessage = window ? window->StaticText1()->Text() : QString();
        run.barShownAtMessage = window && !window->ProgressBar1()->isHidden();
        // True only if the box's parent is the update window found at this moment.
        run.messageOwnedByWindow = window && box->parentWidget() == window;
        const Qt::TextInteractionFlags selecting = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        run.messageSelectable = label && (label->textInteractionFlags() & selecting) == selecting;
        pressButton(box, QStringLiteral("OK"));
        return;
    }
    // whileWaiting runs on each tick while the update window is the active modal, until it returns
    // true; it is then dropped, so it acts once.
    if (auto *waiting = qobject_cast<updateWindow *>(modal); waiting && run.whileWaiting && run.whileWaiting(waiting))
        run.whileWaiting = nullptr;
}

void pressCheckForUpdates(selfTest *dialog) { dialog->PushButton1()->click(); }

// Returns when the version dialog's button handler has returned, that is when
// the update window has closed, or after kBound with every modal window closed.
void runCheck(CheckRun &run, const std::function<void(selfTest *)> &start = pressCheckForUpdates)
{
    // The menu opens the version dialog, or reuses an open one as checkNowTwiceLeavesOneDialog
    // expects; `start` then begins the check from it.
    AppInstance()->runMenuHandler(QStringLiteral("CheckforUpdateCheckNow"));
    auto *dialog = qobject_cast<selfTest *>(findImplicitWindow(selfTest::fullName()));
    // A failing QVERIFY here returns from runCheck only; the failure stays recorded, and the
    // calling test goes on to its own checks.
    QVERIFY(dialog);
    // Both timers live on runCheck's stack and fire inside the nested event loops that `start`
    // enters, which is how modals get answered before `start` returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&run] { answerModal(run); });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The watchdog only sets timedOut; the next poll closes whatever modal is up.
    QObject::connect(&watchdog, &QTimer::timeout, [&run] { run.timedOut = true; });
    watchdog.start(kBound);
    // Blocks while the dialogs run their modal loops; on return both timers stop as they leave
    // scope.
    start(dialog);
}

// A run that timed out fails on the first check, with its message, before the window checks are
// reached.
void verifyCheckEnded(const CheckRun &run)
{
    QVERIFY2(!run.timedOut, "the check did not end in time");
    QVERIFY(!openUpdateWindow());
    QVERIFY(!findImplicitWindow(selfTest::fullName()));
    QCOMPARE(visibleVersionDialogs(), 0);
}

} // namespace

// Each test serves its own feed and points the program at it; init clears the addresses `browser`
// collected, and cleanup destroys every window so the next test starts with none.
class UpdateWindowTest : public QObject
{
    Q_OBJECT
    UrlCatcher browser;

private slots:
    void init() { browser.opened.clear(); }
    void cleanup() { destroyAllWindows(); }

    // The default address must equal Addresses::kUpdateFeed and a new one must take effect; the
    // saved one is then put back.
    void theFeedIsTheMakersUnlessReplaced()
    {
        const QUrl saved = updateFeedUrl();
        QCOMPARE(saved, QUrl(QString::fromLatin1(Addresses::kUpdateFeed)));
        QVERIFY(saved.path() == QStringLiteral("/Updates/lumenor.xml"));
        setUpdateFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:1/x")));
        QCOMPARE(updateFeedUrl(), QUrl(QStringLiteral("http://127.0.0.1:1/x")));
        setUpdateFeedUrl(saved);
    }

    void versionDialogShowsTheInstalledVersion()
    {
        AppInstance()->runMenuHandler(QStringLiteral("CheckforUpdateCheckNow"));
        auto *dialog = qobject_cast<selfTest *>(findImplicitWindow(selfTest::fullName()));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Self Test"));
        QCOMPARE(dialog->content()->size(), QSize(231, 102));
        QCOMPARE(dialog->StaticText1()->Text(), QStringLiteral("Version:"));
        QVERIFY(dialog->StaticText1()->font().bold());
        QCOMPARE(dialog->StaticText2()->Text(), AppInstance()->LongVersion());
        QVERIFY(!dialog->StaticText2()->font().bold());
        QVERIFY(dialog->StaticText2()->alignment() & Qt::AlignRight);
        QCOMPARE(dialog->PushButton1()->text(), QStringLiteral("Check for Updates"));
        QVERIFY(dialog->PushButton1()->isDefault());
        QVERIFY(dialog->PushButton1()->font().bold());

        // The label shows LongVersion as it is, whatever it held before.
        dialog->StaticText2()->SetText(QStringLiteral("design"));
        dialog->StaticText2_Open();
        QCOMPARE(dialog->StaticText2()->Text(), App::LongVersion());
    }

    // A second Check Now while the dialog is open must give back the same window, not a second
    // one.
    void checkNowTwiceLeavesOneDialog()
    {
        AppInstance()->runMenuHandler(QStringLiteral("CheckforUpdateCheckNow"));
        ToolkitWindow *first = findImplicitWindow(selfTest::fullName());
        AppInstance()->runMenuHandler(QStringLiteral("CheckforUpdateCheckNow"));
        QCOMPARE(findImplicitWindow(selfTest::fullName()), first);
        QCOMPARE(visibleVersionDialogs(), 1);
    }

    // Return presses the version dialog's default button; the closed port makes the check fail at
    // once with code 1, QNetworkReply::ConnectionRefusedError's value.
    void returnInTheVersionDialogStartsTheCheck()
    {
        setUpdateFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/Updates/lumenor.xml").arg(closedPort())));
        CheckRun run;
        runCheck(run, [](selfTest *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        verifyCheckEnded(run);
        QCOMPARE(run.messages, QStringList{errorMessage(QStringLiteral("1"))});
    }

    // Inspects the one raw request head: a GET of the feed path over HTTP/1.x that accepts any
    // type and English.
    void theRequestIsOneGetOfTheFeed()
    {
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed("3.0.0")));
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(server.requests.size(), 1);
        const QList<QByteArray> lines = server.requests.first().split('\n');
        QVERIFY2(lines.first().startsWith("GET /Updates/lumenor.xml HTTP/1."), lines.first().constData());
        QVERIFY(server.requests.first().contains("\r\nAccept: */*\r\n"));
        QVERIFY(server.requests.first().contains("\r\nAccept-Language: en\r\n"));
        // The body is asked for as it is: nothing compressed, so the size limit holds for what is read.
        const QByteArray head = server.requests.first().toLower();
        // Lower-casing matches header names without regard to case, as HTTP treats them; the count
        // catches a second header that could ask for another coding.
        QCOMPARE(head.count("\r\naccept-encoding:"), 1);
        QVERIFY(head.contains("\r\naccept-encoding: identity\r\n"));
    }

    // The Silent server holds the request open, so the update window can be inspected while it
    // waits; whileWaiting acts only once the request has reached the server.
    void updateWindowWhileWaiting()
    {
        FeedServer server(FeedServer::Behaviour::Silent);
        setUpdateFeedUrl(server.url());
        CheckRun run;
        bool looked = false;
        run.whileWaiting = [&](updateWindow *window) {
            if (server.requests.isEmpty())
                return false;
            looked = true;
            // The checks run in a lambda called at once, because a failing QCOMPARE returns from
            // its enclosing function; this way the click below still happens and the check ends
            // instead of waiting for the watchdog.
            [&] {
                QCOMPARE(window->windowTitle(), QStringLiteral("Update"));
                QCOMPARE(window->content()->size(), QSize(300, 120));
                QCOMPARE(window->StaticText1()->Text(), QStringLiteral("Checking for updates..."));
                QCOMPARE(window->ProgressBar1()->maximum(), 0); // indeterminate
                QVERIFY(!window->ProgressBar1()->isHidden());
                QCOMPARE(window->PushButton1()->text(), QStringLiteral("Cancel"));
                QVERIFY(window->PushButton1()->isDefault());
                QVERIFY(!window->automaticCheck);
                // The update window's opening closed the version dialog.
                QVERIFY(!findImplicitWindow(selfTest::fullName()));
            }();
            // Cancelling the wait must bring no message and no question.
            QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        QVERIFY(looked);
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(run.questions, 0);
    }

    // Each row is a whole HTTP reply and what the user should see: the current-version message, or
    // an upgrade question with its notes. Only a feed version equal to 3.0.0 counts as current;
    // any other, older ones included, asks about an upgrade, and a Free other than `Yes` makes it
    // the paid one.
    void feedReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("explanation");

        const QStringList current{kCurrentMessage};
        const QStringList none;
        QTest::newRow("the installed version") << httpReply(feed("3.0.0")) << current << QString() << QString();
        // An older version is offered as an upgrade too, since only equality with the installed
        // version counts as current.
        QTest::newRow("an older version") << httpReply(feed("2.9.9")) << none << freeQuestion("2.9.9") << "New psalms";
        QTest::newRow("a newer version, paid") << httpReply(feed("3.0.1", "Faster", "No")) << none << paidQuestion("3.0.1")
                                               << "Faster";
        QTest::newRow("Free empty") << httpReply(feed("4.0.0", "d", "")) << none << paidQuestion("4.0.0") << "d";
        QTest::newRow("Free missing") << httpReply("<CurrentVersion>4.0.0</CurrentVersion>") << none << paidQuestion("4.0.0")
                                      << "";
        QTest::newRow("empty description") << httpReply(feed("3.1.0", "")) << none << freeQuestion("3.1.0") << "";
        QTest::newRow("two CurrentVersion elements")
            << httpReply("<CurrentVersion>3.1.0</CurrentVersion><CurrentVersion>3.0.0</CurrentVersion><Free>Yes</Free>")
            << none << freeQuestion("3.1.0") << "";
        QTest::newRow("text around the tags")
            << httpReply("<?xml version=\"1.0\"?>\n<feed>\n  <Free>Yes</Free> news <b>x</b>\n"
                         "  <Description>\n  Line one\r\n  Line two </Description>\n"
                         "  <CurrentVersion>3.2.0</CurrentVersion>\n</feed>\n")
            << none << freeQuestion("3.2.0") << "\n  Line one\n  Line two "; // CR LF ends one line
        QTest::newRow("the installed version among text") << httpReply("junk <CurrentVersion>3.0.0</CurrentVersion> junk")
                                                          << current << QString() << QString();
        QTest::newRow("UTF-8 text") << httpReply(feed("3.1.0", "Psalm 23 \xE2\x80\x94 \xE2\x80\x9CThe Lord\xE2\x80\x9D"))
                                    << none << freeQuestion("3.1.0") << QString::fromUtf8("Psalm 23 \u2014 \u201CThe Lord\u201D");
        QTest::newRow("Content-Encoding identity") << httpReply(feed("3.1.0"), "200 OK", "Content-Encoding: identity\r\n")
                                                   << none << freeQuestion("3.1.0") << "New psalms";
        QByteArray full = feed("3.0.0");
        // Blanks pad the body to exactly HttpClient::kContentLimit bytes, the largest body still
        // read; one byte more fails in failedRequests.
        full.append(QByteArray(HttpClient::kContentLimit - full.size(), ' '));
        QTest::newRow("a feed of exactly 1 MB") << httpReply(full) << current << QString() << QString();

        // Feeds written by hand: indented, and in the encoding their editor saved.
        const QByteArray indented = "<?xml version=\"1.0\"?>\n<Update>\n  <CurrentVersion>\n    %1\n  </CurrentVersion>\n"
                                    "  <Description>Faster search</Description>\n  <Free>Yes</Free>\n</Update>\n";
        QTest::newRow("an indented feed") << httpReply(QByteArray(indented).replace("%1", "3.1.0")) << none << freeQuestion("3.1.0")
                                          << "Faster search";
        QTest::newRow("an indented feed of the installed version") << httpReply(QByteArray(indented).replace("%1", "3.0.0"))
                                                                   << current << QString() << QString();
        const QString notes = QStringLiteral("Psalm 23 \u2014 \u201CThe Lord\u201D \U0001F54A");
        // `%1` goes into the feed as the description and is filled by `arg` after the Latin-1
        // conversion, so the notes' characters beyond Latin-1 survive; the declaration names
        // UTF-16 while the mark gives the byte order.
        const QString utf16Feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n")
                                  + QString::fromLatin1(feed("3.1.0", "%1")).arg(notes);
        for (const auto &[name, encoding] : {std::pair{"UTF-16 LE with a byte-order mark", QStringConverter::Utf16LE},
                                             std::pair{"UTF-16 BE with a byte-order mark", QStringConverter::Utf16BE}}) {
            QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
            QTest::newRow(name) << httpReply(encoder.encode(utf16Feed)) << none << freeQuestion("3.1.0") << notes;
        }
        QTest::newRow("ISO-8859-1 declared")
            << httpReply("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + feed("3.1.0", "Caf\xE9 na\xEFve")) << none
            << freeQuestion("3.1.0") << QStringLiteral("Caf\u00E9 na\u00EFve");
    }
    // Every row must cause exactly one request; the question is answered with Cancel, the CheckRun
    // default, so nothing is opened.
    void feedReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, messages);
        QFETCH(QString, question);
        QFETCH(QString, explanation);
        FeedServer server(FeedServer::Behaviour::Reply, reply);
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(run.messages, messages);
        if (!messages.isEmpty()) {
            // When the current-version message comes up, the label has already changed and the bar
            // is hidden.
            QCOMPARE(run.labelAtMessage, QStringLiteral("This version is current."));
            QVERIFY(!run.barShownAtMessage);
        }
        QCOMPARE(run.questions, question.isEmpty() ? 0 : 1);
        if (!question.isEmpty()) {
            QCOMPARE(run.question, question);
            QCOMPARE(run.explanation, explanation);
            // While the question is up the label still reads as checking, but the bar is already
            // hidden.
            QCOMPARE(run.labelAtQuestion, QStringLiteral("Checking for updates..."));
            QVERIFY(!run.barShownAtQuestion);
        }
        QVERIFY(browser.opened.isEmpty()); // the question was cancelled
    }

    // A reply that is not a version feed is a failed check: the communication
    // error with the HTTP status where that is not a success, and with the
    // protocol-failure code for a body that holds no version.
    void repliesThatAreNotFeeds_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("code");
        const QByteArray html = "<html><head><title>Not Found</title></head><body><h1>Not Found</h1></body></html>";
        QTest::newRow("a 404 HTML page") << httpReply(html, "404 Not Found") << 404;
        QTest::newRow("a 301 redirect with an HTML body")
            << httpReply("<html><body>Moved <a href=\"https://elsewhere.example/\">here</a></body></html>", "301 Moved Permanently",
                         "Location: https://elsewhere.example/Updates/lumenor.xml\r\n")
            << 301;
        // Even a redirect whose body is a valid feed fails with its status: redirects are neither
        // followed nor read.
        QTest::newRow("a redirect carrying a feed")
            << httpReply(feed("9.9.9", "moved"), "302 Found", "Location: /Updates/current.xml\r\n") << 302;
        QTest::newRow("a feed with an error status") << httpReply(feed("3.0.0"), "500 Internal Server Error") << 500;
        const int notAFeed = updateWindow::kNotAFeedCode;
        QTest::newRow("an empty body") << httpReply("") << notAFeed;
        // A 204 reply has no body, and counts the same as an empty one.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n") << notAFeed;
        QTest::newRow("an HTML page with status 200") << httpReply(html) << notAFeed;
        QTest::newRow("a version of letters") << httpReply(feed("v3.1.0")) << notAFeed;
        QTest::newRow("an empty version") << httpReply(feed("")) << notAFeed;
        QTest::newRow("a version without its end tag")
            << httpReply("<CurrentVersion>3.1.0<Description>d</Description><Free>Yes</Free>") << notAFeed;
        // Rows with this code are served by CutReply, so the connection ends a while after the
        // part that was sent.
        const int cutShort = QNetworkReply::RemoteHostClosedError;
        // A body cut short is a communication error, never a part taken as the whole.
        QTest::newRow("a body shorter than its length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<CurrentVersion>3.1.0</CurrentVersion><Descr") << cutShort;
        QTest::newRow("a chunked body cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n26\r\n<CurrentVersion>3.1.0</Curr")
            << cutShort;
        // The closing chunk of size 0 never comes, so the body does not end properly even though
        // the feed inside it is whole.
        QTest::newRow("a chunked feed without its last chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n26\r\n<CurrentVersion>3.1.0</CurrentVersion>\r\n")
            << cutShort;
        QTest::newRow("headers cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << cutShort;
        QTest::newRow("a feed in an encoding nobody knows")
            << httpReply("<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>" + feed("3.1.0")) << notAFeed;
    }
    // Answering OK would open an address if a question appeared, and the empty `browser.opened`
    // check would then fail.
    void repliesThatAreNotFeeds()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, code);
        const bool cut = code == QNetworkReply::RemoteHostClosedError;
        FeedServer server(cut ? FeedServer::Behaviour::CutReply : FeedServer::Behaviour::Reply, reply);
        setUpdateFeedUrl(server.url());
        CheckRun run;
        run.questionAnswer = QStringLiteral("OK");
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.messages, QStringList{errorMessage(QString::number(code))});
        QVERIFY(!run.barShownAtMessage); // the check has ended
        QCOMPARE(run.questions, 0);
        QVERIFY(browser.opened.isEmpty());
        // For a 3xx status, a single request shows that the Location header was not followed.
        if (code >= 300 && code < 400)
            QCOMPARE(server.requests.size(), 1); // the redirect is not followed
    }

    // OK and Return download and end the check; Go to Website opens the site and leaves the update
    // window waiting; Escape and the close box work like Cancel.
    void upgradeQuestionAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("Cancel") << "Cancel" << QStringList() << false;
        QTest::newRow("the action button downloads") << "OK" << QStringList{QString::fromLatin1(Addresses::kDownloadPage)} << false;
        QTest::newRow("Go to Website") << "Go to Website" << QStringList{QString::fromLatin1(Addresses::kWebSite)} << true;
        QTest::newRow("Return presses the action button") << "Return" << QStringList{QString::fromLatin1(Addresses::kDownloadPage)}
                                                          << false;
        QTest::newRow("Escape cancels") << "Escape" << QStringList() << false;
        QTest::newRow("the close box cancels") << "close box" << QStringList() << false;
    }
    void upgradeQuestionAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, opened);
        QFETCH(bool, staysOpen);
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed("3.1.0")));
        setUpdateFeedUrl(server.url());
        CheckRun run;
        run.questionAnswer = answer;
        int pollsAfterQuestion = 0;
        QString labelAfterQuestion;
        bool barShownAfterQuestion = true;
        QStringList openedWhileOpen;
        run.whileWaiting = [&](updateWindow *window) {
            // Left open after the question, the window waits for the user and nothing else.
            if (run.questions == 0 || ++pollsAfterQuestion < 20)
                return false;
            // Reached only after 20 polls of 10 ms, about 200 ms, since the question; a window
            // that closed after the question never gets here, so pollsAfterQuestion >= 20 tells
            // whether it stayed open.
            labelAfterQuestion = window->StaticText1()->Text();
            barShownAfterQuestion = !window->ProgressBar1()->isHidden();
            openedWhileOpen = browser.openedTexts();
            QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.questions, 1);
        QCOMPARE(run.title, kTitle);
        QVERIFY(run.showsQuestionIcon);
        // Three buttons, with OK the default so that Return downloads.
        QCOMPARE(run.buttons.size(), 3);
        QVERIFY(run.buttons.contains(QStringLiteral("OK")));
        QVERIFY(run.buttons.contains(QStringLiteral("Go to Website")));
        QVERIFY(run.buttons.contains(QStringLiteral("Cancel")));
        QCOMPARE(run.defaultButton, QStringLiteral("OK"));
        QCOMPARE(browser.openedTexts(), opened);
        QCOMPARE(pollsAfterQuestion >= 20, staysOpen);
        if (staysOpen) {
            QCOMPARE(openedWhileOpen, opened);
            QCOMPARE(labelAfterQuestion, QStringLiteral("Checking for updates..."));
            QVERIFY(!barShownAfterQuestion);
        }
        QVERIFY(run.messages.isEmpty());
    }

    // Where nothing can open the address, the update window says so and shows it.
    void aFailedOpenShowsTheAddress_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("the action button") << "OK" << QString::fromLatin1(Addresses::kDownloadPage) << false;
        QTest::newRow("Go to Website") << "Go to Website" << QString::fromLatin1(Addresses::kWebSite) << true;
    }
    void aFailedOpenShowsTheAddress()
    {
        QFETCH(QString, answer);
        QFETCH(QString, address);
        QFETCH(bool, staysOpen);
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed("3.1.0")));
        setUpdateFeedUrl(server.url());
        // For this scope no address can be opened, and `browser` must still have collected nothing
        // at the end.
        NoBrowser none(&browser);
        CheckRun run;
        run.questionAnswer = answer;
        bool leftOpen = false;
        // After Go to Website the window stays open under the failure message, so it is closed
        // here once the message has been seen; after OK the window closes by itself and this never
        // acts.
        run.whileWaiting = [&](updateWindow *window) {
            if (run.messages.isEmpty())
                return false;
            leftOpen = true;
            QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.questions, 1);
        QCOMPARE(run.messages.size(), 1);
        // The address stands on a line of its own in the message, and the message text can be
        // selected, so the user can copy it.
        QVERIFY2(run.messages.first().contains(QLatin1Char('\n') + address + QLatin1Char('\n')), qPrintable(run.messages.first()));
        QVERIFY(run.messageSelectable);
        QVERIFY(run.messageOwnedByWindow);
        QCOMPARE(leftOpen, staysOpen);
        QVERIFY(browser.opened.isEmpty());
    }

    // Markup in the version and the notes must reach the screen as literal characters: the
    // question label uses plain text, and the notes hold no anchor and no browser, so the feed
    // cannot style text, load an image or offer a link.
    void feedTextsAreShownAsPlainText()
    {
        const QByteArray description = "<b>Bold</b> <a href=\"https://elsewhere.example/\">click</a><br><img src=\"x\">";
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed("3.1<i>beta</i>", description)));
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.questions, 1);
        QCOMPARE(run.question, freeQuestion(QStringLiteral("3.1<i>beta</i>")));
        QCOMPARE(run.questionFormat, Qt::PlainText);
        QCOMPARE(run.explanation, QString::fromLatin1(description)); // the markup as it is, not what it means
        QVERIFY(!run.explanationOpensLinks);
    }

    // The feed's version cannot turn the program's own words around it.
    void directionalTextStaysInTheVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        // Each row expects the direction controls in the version to be left out of the shown
        // version; the isolate around it in freeQuestion keeps the sentence after it in reading
        // order.
        QTest::newRow("an override after the version") << "3.1.0\u202E" << "3.1.0";
        QTest::newRow("an override inside") << "3\u202E.1.0" << "3.1.0";
        QTest::newRow("an embedding after the version") << "3.1.0\u202B" << "3.1.0";
        // An isolate's end inside the version must not close the question's own isolate early.
        QTest::newRow("an isolate's end, then an override") << "3.1.0\u2069\u202E" << "3.1.0";
        // Right-to-left letters themselves are kept; only the formatting controls are dropped.
        QTest::newRow("right-to-left letters") << "3.1 \u05D1\u05D8\u05D0" << "3.1 \u05D1\u05D8\u05D0";
        QTest::newRow("right-to-left letters and an override") << "3.1 \u05D1\u202E" << "3.1 \u05D1";
    }
    void directionalTextStaysInTheVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed(version.toUtf8(), "\u202E" "Faster")));
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.questions, 1);
        QCOMPARE(run.question, freeQuestion(shown));
        QVERIFY(run.questionInOrder);
        QCOMPARE(run.explanation, QStringLiteral("\u202E" "Faster")); // shown alone, as the feed has it
    }

    // Whatever the feed holds, the question fits the screen with its buttons:
    // the release notes are shown whole, a word too wide for the box broken
    // anywhere, showing at least three lines and scrolling where they are
    // taller than the screen allows, up to a length far beyond anything
    // readable; a long version, and a word of the notes longer than any web
    // address, show their start and an ellipsis. ctest runs these on the
    // default 800x800 screen and again on a 1024x600 one.
    void longFeedTextsFitTheScreen_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<bool>("versionWhole");
        // About 900 KB of ordinary words, built by repetition.
        QByteArray words;
        while (words.size() < 900 * 1024)
            words += "And the LORD spake unto Moses, saying, ";
        QTest::newRow("a 900 KB description") << QByteArray("3.1.0") << words << false;
        QTest::newRow("a 900 KB word") << QByteArray("3.1.0") << QByteArray(900 * 1024, 'W') << false;
        QTest::newRow("a description of 3,000 lines") << QByteArray("3.1.0") << QByteArray("Psalm\n").repeated(3000) << false;
        QTest::newRow("a version with 3,000 line breaks") << QByteArray("3.1.0") + QByteArray(3000, '\n') << QByteArray("Faster")
                                                         << false;
        QTest::newRow("a version with 3,000 CR LF") << QByteArray("3.1.0") + QByteArray("\r\n").repeated(3000)
                                                   << QByteArray("Faster") << false;
        QTest::newRow("a 900 KB version") << QByteArray(900 * 1024, '9') << QByteArray("Faster") << false;
        QTest::newRow("both long") << QByteArray("4 ").repeated(200 * 1024) << QByteArray("W\n").repeated(200 * 1024) << false;
        QTest::newRow("a description of 300 letters and tabs") << QByteArray("3.1.0") << QByteArray("a\t").repeated(300) << false;
        QTest::newRow("a description of tabs") << QByteArray("3.1.0") << QByteArray(600, '\t') << false;
        QTest::newRow("a version of letters and tabs") << "4" + QByteArray("\ta").repeated(40) << QByteArray("a\t").repeated(300)
                                                       << false;
        // As much as is shown uncut, in the widest letter: the longest words,
        // and as many lines as are kept, each wrapping in a narrow box.
        QTest::newRow("the longest words shown whole") << '4' + QByteArray(55, 'W') + ' ' + QByteArray(7, 'W')
                                                       << (QByteArray(56, 'W') + '\n').repeated(8) + 'W' << true;
        const QByteArray line = QByteArray("WWWW ").repeated(9) + "WWWW";
        QTest::newRow("the most lines shown whole") << "4WW " + QByteArray("WWW ").repeated(15) << (line + '\n').repeated(9) + line
                                                    << true;
        QByteArray notes;
        for (int n = 1; n <= 40; ++n)
            notes += "Line " + QByteArray::number(n) + ": the search finds words across verse ends.\n";
        // Forty short lines, with the last line end dropped so no empty line follows.
        QTest::newRow("40 lines of release notes") << QByteArray("3.1.0") << notes.chopped(1) << true;
        // Exactly kShownDescriptionChars characters, the most shown uncut; one character more must
        // bring a cut.
        const QByteArray longest = words.left(updateWindow::kShownDescriptionChars);
        QTest::newRow("the longest release notes shown whole") << QByteArray("3.1.0") << longest << true;
        QTest::newRow("one character more") << QByteArray("3.1.0") << longest + 'x' << true;
        // A word wider than the box breaks anywhere, and the lines after it stay in view.
        const QByteArray secondLine = "\nSecond line.";
        QTest::newRow("a 500-character word, then a line") << QByteArray("3.1.0") << QByteArray(500, 'W') + secondLine << true;
        QTest::newRow("a 3,000-character address, then a line")
            << QByteArray("3.1.0") << "https://lumenor.example/notes?" + QByteArray(2970, 'q') + secondLine << true;
        QTest::newRow("a 200,000-character word, then a line") << QByteArray("3.1.0") << QByteArray(200000, 'W') + secondLine
                                                               << true;
    }
    void longFeedTextsFitTheScreen()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, description);
        QFETCH(bool, versionWhole);
        FeedServer server(FeedServer::Behaviour::Reply, httpReply(feed(version, description)));
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join(QLatin1Char('\n'))));
        QCOMPARE(run.questions, 1);
        QVERIFY2(run.screenArea.contains(run.questionFrame),
                 qPrintable(QStringLiteral("%1x%2 box").arg(run.questionFrame.width()).arg(run.questionFrame.height())));
        QVERIFY(run.questionButtonsShown);
        QVERIFY(run.explanationReachable);
        QVERIFY(run.explanationLinesFit);
        // At least three lines must be visible at once, or all of them when the notes are shorter,
        // e.g. a two-line note needs two.
        QVERIFY2(run.explanationLinesShown >= qMin(3, run.explanationLines),
                 qPrintable(QStringLiteral("%1 of %2 lines shown").arg(run.explanationLinesShown).arg(run.explanationLines)));

        const QString prefix = QStringLiteral("Version \u2068");
        // The question's fixed text after the version, found by building the question for an empty
        // version and dropping the prefix.
        const QString tail = freeQuestion(QString()).mid(prefix.size());
        QVERIFY(run.question.startsWith(prefix) && run.question.endsWith(tail));
        // QCOMPARE would print a megabyte.
        const QString fullDescription = QString::fromLatin1(description);
        // Notes within the limit must appear whole; longer ones may run at most one character over
        // the limit and are checked piece by piece by cutOnlyAtTheLimits.
        if (fullDescription.size() <= updateWindow::kShownDescriptionChars) {
            QVERIFY(run.explanation == fullDescription);
        } else {
            QVERIFY(run.explanation.size() <= updateWindow::kShownDescriptionChars + 1);
            QVERIFY(run.explanation.contains(QChar(0x2026)));
            QVERIFY(cutOnlyAtTheLimits(run.explanation, fullDescription));
        }
        if (fullDescription.endsWith(QStringLiteral("\nSecond line."))) {
            // The line after the long word is shown, on a line of its own.
            QVERIFY(run.explanation.endsWith(QStringLiteral("\nSecond line.")));
            // The second line takes exactly one laid-out row, so the long word before it has not
            // spilled into it.
            QCOMPARE(run.explanationLastLineRows, 1);
        }

        // The shown version is what stands between the fixed prefix and the fixed tail.
        const QString shownVersion = run.question.mid(prefix.size()).chopped(tail.size());
        // Compared after trimming, since the line breaks around a version are not shown; the rows
        // of 3,000 line breaks trim to `3.1.0` and must then show it whole.
        const QString fullVersion = QString::fromLatin1(version).trimmed();
        // Versions of up to 10 characters, or rows marked whole, must show complete; a longer one
        // must show a start of its own text, a mark, and no more than 65 characters.
        if (versionWhole || fullVersion.size() <= 10) {
            QCOMPARE(shownVersion, fullVersion);
        } else {
            // Cut with a mark, and the shown start is the version's own.
            const qsizetype mark = shownVersion.indexOf(QChar(0x2026));
            QVERIFY2(mark > 0 && fullVersion.startsWith(shownVersion.left(mark)), qPrintable(shownVersion.left(80)));
            QVERIFY(shownVersion.size() <= 64 + 1);
        }
    }

    void failedRequests_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("code"); // a pattern for the code
        // The pattern accepts any positive whole number as the code for a reset.
        QTest::newRow("a reset in mid-reply") << int(FeedServer::Behaviour::ResetMidReply) << QByteArray() << "[1-9][0-9]*";
        QByteArray oversized = feed("3.0.0");
        // One byte over kContentLimit must fail with kOversizedReplyCode, while the feed of
        // exactly the limit in feedReplies still reads.
        oversized.append(QByteArray(HttpClient::kContentLimit + 1 - oversized.size(), ' '));
        QTest::newRow("a reply over 1 MB") << int(FeedServer::Behaviour::Reply) << httpReply(oversized)
                                           << QString::number(HttpClient::kOversizedReplyCode);
        // This reply never ends, so only the size limit can stop the reading.
        QTest::newRow("a reply without end") << int(FeedServer::Behaviour::Endless) << QByteArray()
                                             << QString::number(HttpClient::kOversizedReplyCode);

        // Bodies encoded although the request asked for none are never inflated.
        const int reply = int(FeedServer::Behaviour::Reply);
        const QString undecodable = QString::number(HttpClient::kUndecodableReplyCode);
        const QByteArray gzip = "Content-Encoding: gzip\r\n";
        // A gzip header followed by bytes that are no deflate data.
        QTest::newRow("a corrupt gzip body")
            << reply << httpReply(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10) + "not deflate data", "200 OK", gzip)
            << undecodable;
        // Even a sound gzip feed fails: the request asked for identity, so any content coding is
        // refused rather than inflated.
        QTest::newRow("a sound gzip feed") << reply << httpReply(gzipped(feed("3.1.0")), "200 OK", gzip) << undecodable;
        // These bombs inflate to 50 MB and 200 MB, yet spaces compress so well that both arrive
        // far below the size limit; only refusing to inflate keeps them out.
        QTest::newRow("a gzip bomb of 50 MB") << reply << httpReply(gzipBomb(50 * 1024 * 1024), "200 OK", gzip) << undecodable;
        QTest::newRow("a gzip bomb of 200 MB") << reply << httpReply(gzipBomb(200 * 1024 * 1024), "200 OK", gzip) << undecodable;
        QTest::newRow("a gzip error page") << reply << httpReply(gzipped("<html>Not Found</html>"), "404 Not Found", gzip)
                                           << undecodable;
        // `mid(4)` drops qCompress's length prefix, leaving a zlib stream, the form HTTP's deflate
        // coding carries.
        QTest::newRow("deflate") << reply << httpReply(qCompress(feed("3.1.0")).mid(4), "200 OK", "Content-Encoding: deflate\r\n")
                                 << undecodable;
        QTest::newRow("brotli") << reply << httpReply("\x0b\x02\x80<Free>Yes</Free>\x03", "200 OK", "Content-Encoding: br\r\n")
                                << undecodable;
        // Coding names are matched without regard to case, and a gzip listed after identity still
        // makes the body undecodable.
        QTest::newRow("identity, then gzip") << reply << httpReply(gzipped(feed("3.1.0")), "200 OK", "Content-Encoding: Identity, GZIP\r\n")
                                             << undecodable;
        const QByteArray compressed = gzipped(feed("3.1.0"));
        // gzip as a transfer coding under chunked: one chunk whose size is the gzip length in hex,
        // then the zero chunk that ends the body.
        QTest::newRow("a gzip transfer coding")
            << reply
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nConnection: close\r\n\r\n"
                   + QByteArray::number(compressed.size(), 16) + "\r\n" + compressed + "\r\n0\r\n\r\n"
            << undecodable;
    }
    void failedRequests()
    {
        QFETCH(int, behaviour);
        QFETCH(QByteArray, reply);
        QFETCH(QString, code);
        FeedServer server(FeedServer::Behaviour(behaviour), reply);
        setUpdateFeedUrl(server.url());
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.messages.size(), 1);
        const QString shown = run.messages.first();
        // With an empty code the message ends in `(Code: )`; chopping the `)` leaves the fixed
        // text up to where the code begins.
        const QString before = errorMessage(QString()).chopped(1);
        QVERIFY2(shown.startsWith(before) && shown.endsWith(QLatin1Char(')')), qPrintable(shown));
        // The code lies between that text and the final parenthesis, e.g. `404` from `(Code:
        // 404)`.
        const QString shownCode = shown.mid(before.size()).chopped(1);
        // anchoredPattern makes the pattern match the whole code, not just a part of it.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(code)).match(shownCode).hasMatch(), qPrintable(shown));
        QVERIFY(!run.barShownAtMessage);
        QCOMPARE(run.questions, 0);
        if (FeedServer::Behaviour(behaviour) == FeedServer::Behaviour::Endless) {
            // Reading stopped soon after the limit: the client dropped the connection.
            QTRY_VERIFY_WITH_TIMEOUT(server.clientGone, kBound);
            // Everything the server wrote counts, including bytes still in buffers when the client
            // went, hence a bound well above the limit itself.
            QVERIFY2(server.bytesSent < 16 * HttpClient::kContentLimit, qPrintable(QString::number(server.bytesSent)));
        }
    }

    // QNetworkReply's own code for a refused connection must reach the message unchanged.
    void aClosedPortGivesTheClientsCode()
    {
        setUpdateFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/Updates/lumenor.xml").arg(closedPort())));
        CheckRun run;
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.messages, QStringList{errorMessage(QString::number(QNetworkReply::ConnectionRefusedError))});
        QVERIFY(!run.barShownAtMessage);
    }

    // The refusal is already on its way from Qt's network thread when the
    // request is stopped: it must neither arrive nor make Qt complain.
    void aRequestStoppedAfterItFailedEndsQuietly()
    {
        // Any Qt warning that mentions QNetworkReply during this test fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QNetworkReply")));
        HttpClient client;
        int events = 0;
        connect(&client, &HttpClient::PageReceived, this, [&events] { ++events; });
        connect(&client, &HttpClient::Error, this, [&events] { ++events; });
        client.Get(QUrl(QStringLiteral("http://127.0.0.1:%1/Updates/lumenor.xml").arg(closedPort())));
        QThread::msleep(200); // no events run: the refusal waits in this thread's queue
        // qWait then runs events for 200 ms, so a queued refusal that still reached the client
        // would be counted.
        client.Abort();
        QTest::qWait(200);
        QCOMPARE(events, 0);
    }

    // Calls the error handler directly with -3 while the request hangs; the message must read -3,
    // sign kept.
    void aNegativeCodeKeepsItsSign()
    {
        FeedServer server{FeedServer::Behaviour::Silent};
        setUpdateFeedUrl(server.url());
        CheckRun run;
        run.whileWaiting = [](updateWindow *window) {
            // Queued with a zero-delay timer so the handler runs from the event loop after
            // answerModal returns; the message box it opens has its own loop, which a later poll
            // then answers.
            QTimer::singleShot(0, window, [window] { window->hp_Error(-3); });
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        QCOMPARE(run.messages, QStringList{errorMessage(QStringLiteral("-3"))});
    }

    // Hands the page handler a current-version body with automaticCheck set, as if the request had
    // answered; no message may appear, and the label is read right after the handler returns.
    void anAutomaticCheckSaysNothingWhenCurrent()
    {
        FeedServer server{FeedServer::Behaviour::Silent};
        setUpdateFeedUrl(server.url());
        CheckRun run;
        QString label;
        run.whileWaiting = [&label](updateWindow *window) {
            window->automaticCheck = true;
            QTimer::singleShot(0, window, [window, &label] {
                window->hp_PageReceived(QString(), 200, {}, feed("3.0.0"));
                label = window->StaticText1()->Text();
            });
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(label, QStringLiteral("This version is current."));
    }

    // Silent is cancelled in each of four ways, Trickle, whose body keeps arriving, with the
    // button and the close box; Return counts as cancelling because Cancel is the update window's
    // default button.
    void cancelWhileWaiting_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("way");
        // addRow fills `%s` with the way, so each row's name is unique.
        for (const char *way : {"Cancel button", "Escape", "Return", "close box"})
            QTest::addRow("never answers, %s", way) << int(FeedServer::Behaviour::Silent) << QString::fromLatin1(way);
        QTest::newRow("trickles forever, Cancel button") << int(FeedServer::Behaviour::Trickle) << "Cancel button";
        QTest::newRow("trickles forever, close box") << int(FeedServer::Behaviour::Trickle) << "close box";
    }
    void cancelWhileWaiting()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, way);
        FeedServer server{FeedServer::Behaviour(behaviour)};
        setUpdateFeedUrl(server.url());
        CheckRun run;
        run.whileWaiting = [&](updateWindow *window) {
            // Waits until the request has arrived and, for Trickle, five digits have been sent, so
            // the cancel lands on a reply in progress.
            if (server.requests.isEmpty() || (FeedServer::Behaviour(behaviour) == FeedServer::Behaviour::Trickle && server.bytesSent < 5))
                return false;
            if (way == QStringLiteral("Cancel button"))
                QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
            else if (way == QStringLiteral("Escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else if (way == QStringLiteral("Return"))
                QTest::keyClick(window, Qt::Key_Return);
            else
                window->close();
            return true;
        };
        runCheck(run);
        verifyCheckEnded(run);
        // The request ends with the window, and nothing follows it.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientGone, kBound);
        // Leaves 200 ms for any late reply or error to bring up a modal, which must not appear.
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(run.questions, 0);
    }
};

LUMENOR_TEST_MAIN(UpdateWindowTest)
#include "test_update_window.moc"
