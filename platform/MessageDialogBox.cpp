#include "platform/MessageDialogBox.h"
#include "platform/MessageDialog.h"

#include <QApplication>

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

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

// The message and the explanation take this width, each as tall as it needs.
void setTextWidth(const MessageBoxParts &parts, int width)
{
    parts.message->setFixedSize(width, parts.message->heightForWidth(width));
    if (parts.explanationArea)
        parts.explanationArea->setFixedSize(width, parts.explanation->heightForWidth(width));
}

// How far the box, with its frame, reaches beyond the room it has.
QSize overflow(const MessageBoxParts &parts, const QSize &room)
{
    parts.grid->activate();
    return (parts.box->sizeHint() - room).expandedTo(QSize(0, 0));
}

QScrollArea *scrollingArea(QLabel *explanation)
{
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("explanationArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(explanation);
    area->viewport()->setAutoFillBackground(false);
    explanation->setAutoFillBackground(false);
    return area;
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
        parts.explanation = plainLabel(dialog.Explanation, QStringLiteral("explanation"));
        parts.explanationArea = scrollingArea(parts.explanation);
        parts.grid->addWidget(parts.explanationArea, 1, 1);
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
    // QLAYOUTSIZE_MAX, so the overflow of a text far larger would be measured short.
    int longestWord = parts.message->minimumSizeHint().width();
    if (parts.explanation)
        longestWord = qMax(longestWord, parts.explanation->minimumSizeHint().width());
    int textWidth = qMin(qMax(qMin(kPreferredTextWidth, area.width() / 2), longestWord), room.width());
    setTextWidth(parts, textWidth);
    if (const int tooWide = overflow(parts, room).width(); tooWide > 0)
        setTextWidth(parts, textWidth = qMax(1, textWidth - tooWide));

    if (!parts.explanationArea)
        return;
    const int whole = parts.explanationArea->height();
    parts.explanationArea->setFixedHeight(qMin(whole, room.height()));
    const int least = kLeastExplanationLines * parts.explanation->fontMetrics().lineSpacing();
    const int shown = qMin(whole, qMax(least, parts.explanationArea->height() - overflow(parts, room).height()));
    parts.explanationArea->setFixedHeight(shown);
    // Only an explanation that scrolls takes the focus, so that keys can scroll it.
    parts.explanationArea->setFocusPolicy(shown < whole ? Qt::StrongFocus : Qt::NoFocus);
}
