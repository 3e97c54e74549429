#include "platform/MessageDialogBox.h"
#include "platform/MessageDialog.h"

#include <QApplication>

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include <memory>

namespace {

// The width a message box's text column takes when its words allow, as
// QMessageBox chooses it.
constexpr int kPreferredTextWidth = 500;
// The explanation shows at least this many lines, scrolling if it has more.
constexpr int kLeastExplanationLines = 3;

QStyle::StandardPixmap iconPixmap(int code)
{
    switch (code) {
    case MessageDialog::kCautionIcon:
        return QStyle::SP_MessageBoxWarning;
    case MessageDialog::kStopIcon:
        return QStyle::SP_MessageBoxCritical;
    case MessageDialog::kQuestionIcon:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// Texts from outside are plain text: no markup, and no links that open.
QLabel *plainLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The screen the box appears on: its owner's, or the one QDialog centres an
// unowned box on.
QScreen *boxScreen(const QWidget *owner)
{
    if (owner)
        return owner->screen();
    if (QScreen *underCursor = QGuiApplication::screenAt(QCursor::pos()))
        return underCursor;
    return QGuiApplication::primaryScreen();
}

// The room the window system's frame will take around the box, which is known
// only once the box is on the screen: as much as around the program's other
// windows or, while none has its frame yet, as much as QDialog assumes when it
// places a dialog.
QSize frameAllowance()
{
    QSize widest;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            widest = widest.expandedTo(window->frameGeometry().size() - window->geometry().size());
    return widest.isEmpty() ? QSize(2 * 10, 40 + 10) : widest;
}

// The height of the explanation's text when it wraps at this width. Measured
// on a copy: the view lays its own document out again at the width its
// viewport has, which is known only once the box is shown.
int explanationHeight(const QTextEdit *explanation, int width)
{
    const std::unique_ptr<QTextDocument> copy(explanation->document()->clone());
    copy->setTextWidth(width);
    return int(std::ceil(copy->size().height()));
}

// The message and the explanation take this width, each as tall as it needs.
void setTextWidth(const MessageBoxParts &parts, int width)
{
    parts.message->setFixedSize(width, parts.message->heightForWidth(width));
    if (parts.explanation)
        parts.explanation->setFixedSize(width, explanationHeight(parts.explanation, width));
}

// How far the box, with its frame, reaches beyond the room it has.
QSize overflow(const MessageBoxParts &parts, const QSize &room)
{
    parts.grid->activate();
    return (parts.box->sizeHint() - room).expandedTo(QSize(0, 0));
}

// Plain text that looks like the message above it. A word too wide for the
// box breaks anywhere: a label would keep it whole, and the box would grow to
// the screen's width with the lines after it hidden behind a scroll bar.
QTextEdit *explanationView(const QString &text)
{
    auto *view = new QTextEdit;
    view->setObjectName(QStringLiteral("explanation"));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setPlainText(text);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setFrameShape(QFrame::NoFrame);
    view->document()->setDocumentMargin(0);
    view->viewport()->setAutoFillBackground(false);
    return view;
}

} // namespace

MessageBoxParts buildMessageBox(const MessageDialog &dialog, QWidget *owner)
{
    MessageBoxParts parts{};
    parts.box = new QDialog(owner);
    parts.box->setWindowTitle(dialog.Title);
    parts.box->setWindowModality(Qt::ApplicationModal);
    parts.grid = new QGridLayout(parts.box);
    parts.grid->setSizeConstraint(QLayout::SetFixedSize);

    parts.icon = new QLabel;
    parts.icon->setObjectName(QStringLiteral("icon"));
    if (dialog.Icon != MessageDialog::kNoIcon) {
        QStyle *style = parts.box->style();
        const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parts.box);
        parts.icon->setPixmap(style->standardIcon(iconPixmap(dialog.Icon), nullptr, parts.box).pixmap(size, size));
    }
    parts.grid->addWidget(parts.icon, 0, 0, 2, 1, Qt::AlignTop);

    parts.message = plainLabel(dialog.Message, QStringLiteral("message"));
    parts.grid->addWidget(parts.message, 0, 1);
    if (!dialog.Explanation.isEmpty()) {
        parts.explanation = explanationView(dialog.Explanation);
        parts.grid->addWidget(parts.explanation, 1, 1);
    }
    parts.buttons = new QDialogButtonBox;
    parts.grid->addWidget(parts.buttons, 2, 0, 1, 2);
    return parts;
}

void fitToScreen(const MessageBoxParts &parts, QWidget *owner)
{
    const QRect area = boxScreen(owner)->availableGeometry();
    const QSize room = area.size() - frameAllowance();

    // Each part starts no larger than the room: Qt's layouts cap a size hint at
    // QLAYOUTSIZE_MAX, so the overflow of a text far larger would be measured
    // short. The explanation breaks any word, so only the message's longest
    // word sets a least width.
    const int longestWord = parts.message->minimumSizeHint().width();
    int textWidth = qMin(qMax(qMin(kPreferredTextWidth, area.width() / 2), longestWord), room.width());
    setTextWidth(parts, textWidth);
    if (const int tooWide = overflow(parts, room).width(); tooWide > 0)
        setTextWidth(parts, textWidth = qMax(1, textWidth - tooWide));

    if (!parts.explanation)
        return;
    const int whole = parts.explanation->height();
    parts.explanation->setFixedHeight(qMin(whole, room.height()));
    const int least = kLeastExplanationLines * parts.explanation->fontMetrics().lineSpacing();
    const int shown = qMin(whole, qMax(least, parts.explanation->height() - overflow(parts, room).height()));
    parts.explanation->setFixedHeight(shown);
    // Only an explanation that scrolls takes the focus, so that keys can scroll it.
    const bool scrolls = shown < whole;
    parts.explanation->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    // Said, not left to the view: a text that just fits would show a scroll
    // bar if it were once measured at a smaller size, and wrapped narrower
    // beside that bar it would no longer fit.
    parts.explanation->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
