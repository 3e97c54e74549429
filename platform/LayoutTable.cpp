/*
 * Turns a window's ControlDescription rows into Qt widgets and one-shot timers, wires their events
 * to handlers and sets the Tab order. createControl builds each widget through createWidget. It
 * then sets the widget's name, font, geometry (converted to parent coordinates), enabled state,
 * focus policy and visibility. It also tags the widget with the dynamic properties "layoutControl"
 * and "tabIndex", which applyTabOrder later reads to pick and sort the controls. hookEvent wraps
 * each handler in runGuarded so that an exception is reported instead of escaping the event loop;
 * Open handlers are the exception and go to the window unwrapped.
 */
#include "platform/LayoutTable.h"
#include "platform/Controls.h"
#include "platform/ReaderTextArea.h"
#include "platform/RubberViews.h"

#include <QFocusEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

namespace {

// "Arial" is served by Liberation Sans, which has the same metrics; the
// system font is Liberation Sans too, so that every screen lays out alike.
constexpr const char *kFontFamily = "Liberation Sans";
// This pixel size is used whenever a row's textSize is 0 or below.
constexpr int kSystemFontPixels = 12;

// A control that the layout places outside the window is never seen: when Tab
// or Shift+Tab brings the focus to it, the focus goes on in the same direction.
class PassFocusOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every path returns false, so the focus event still reaches the control after the focus
        // has been sent on.
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that arrives for any other reason, such as a click, stays where it is; only
        // keyboard traversal is passed on.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        auto *control = static_cast<QWidget *>(watched);
        const bool forward = reason == Qt::TabFocusReason;
        // The focus chain is circular, so the walk stops when it returns to the control; if no
        // other candidate exists, the focus stays put.
        for (QWidget *next = step(control, forward); next != control; next = step(next, forward)) {
            // A candidate must accept Tab focus, be enabled, be visible within this window and
            // belong to it, so disabled or hidden controls are stepped over.
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(control->window())
                && next->window() == control->window()) {
                next->setFocus(reason); // a next control outside the window passes it on in turn
                break;
            }
        }
        return false;
    }

private:
    static QWidget *step(QWidget *widget, bool forward)
    {
        return forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    }
};

QFont layoutFont(const ControlDescription &description)
{
    QFont font(QString::fromLatin1(kFontFamily));
    // The row's font name does not change the size, because fontPixelSize uses only textSize.
    font.setPixelSize(fontPixelSize(description.font, description.textSize));
    font.setBold(description.settings & kBold);
    return font;
}

QString initialText(const ControlDescription &description)
{
    // Built-in content wins over text. Content is decoded as Latin-1 bytes while text is UTF-8,
    // and with neither the text is empty.
    if (description.content)
        return QString::fromLatin1(description.content());
    return description.text ? QString::fromUtf8(description.text) : QString();
}

Qt::Alignment alignmentOf(const ControlDescription &description)
{
    // kCentred wins when both alignment flags are set, and vertical centring is kept in every
    // case.
    if (description.settings & kCentred)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (description.settings & kRightAligned)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *createWidget(QWidget *parent, const ControlDescription &description)
{
    switch (description.kind) {
    case Kind::ReaderArea: {
        auto *area = new ReaderTextArea(parent);
        // A reader area takes only content bytes, never the row's text; createControl sets its
        // font family later.
        area->setLineSpacing(1.0);
        area->setTextSize(fontPixelSize(description.font, description.textSize));
        if (description.content)
            area->setText(description.content());
        return area;
    }
    case Kind::TextArea: {
        auto *area = new TextArea(parent);
        area->setReadOnly(description.settings & kReadOnly);
        area->SetText(initialText(description));
        return area;
    }
    case Kind::TextField: {
        auto *field = new TextField(parent);
        field->setText(initialText(description));
        field->setReadOnly(description.settings & kReadOnly);
        field->setAlignment(alignmentOf(description));
        // The pattern accepts the empty string and one to three digits, so "7" and "123" pass
        // while "1234" or "12a" cannot be typed. The validator is the field's child, so it is
        // deleted with the field.
        if (description.settings & kThreeDigits)
            field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        return field;
    }
    case Kind::PushButton: {
        auto *button = new QPushButton(initialText(description), parent);
        // The button is not auto-default, so taking the focus does not make it the default; only
        // kDefaultButton makes one.
        button->setAutoDefault(false);
        // A click leaves the keyboard focus where it was; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        button->setDefault(description.settings & kDefaultButton);
        button->setProperty("cancelButton", bool(description.settings & kCancelButton));
        return button;
    }
    case Kind::Label: {
        auto *label = new Label(parent);
        label->SetText(initialText(description));
        label->setAlignment(alignmentOf(description));
        label->setWordWrap(description.settings & kMultiline);
        // Colour 0 keeps the palette's text colour, and any other value replaces it.
        if (description.colour) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, QColor::fromRgb(description.colour));
            label->setPalette(pal);
        }
        if (description.settings & kTransparent)
            label->setAttribute(Qt::WA_TranslucentBackground);
        return label;
    }
    case Kind::PopupMenu: {
        auto *menu = new PopupMenu(parent);
        // Rows are separated by carriage returns. An empty text gives one empty item, and the
        // first row starts selected.
        menu->addItems(initialText(description).split(QLatin1Char('\r')));
        menu->setCurrentIndex(0);
        return menu;
    }
    case Kind::Listbox: {
        auto *list = new Listbox(parent);
        list->setColumnCount(description.columns);
        list->setInitialValue(initialText(description));
        return list;
    }
    case Kind::Rectangle: {
        auto *rectangle = new Rectangle(parent);
        rectangle->setFillColor(QColor::fromRgb(description.colour));
        return rectangle;
    }
    case Kind::ProgressBar:
        return new QProgressBar(parent);
    case Kind::RubberViews:
        return new RubberViews(parent);
    case Kind::Timer:
        // createControl builds timers before it would call here, so this case, like any unlisted
        // kind, yields null.
        break;
    }
    return nullptr;
}

} // namespace

int fontPixelSize(const char *font, double textSize)
{
    Q_UNUSED(font);
    // Rounds to the nearest pixel with halves going away from zero: 10.5 gives 11, and 0 gives 12.
    return textSize > 0 ? int(std::lround(textSize)) : kSystemFontPixels;
}

QObject *createControl(ToolkitWindow *window, const ControlDescription &description)
{
    // A timer is a non-widget child of the window. It is one-shot, named for lookup, and started
    // only when period is above 0; for example, 500 fires once after half a second.
    if (description.kind == Kind::Timer) {
        auto *timer = new QTimer(window);
        timer->setObjectName(QLatin1String(description.name));
        timer->setSingleShot(true);
        if (description.period > 0)
            timer->start(description.period);
        return timer;
    }
    QWidget *parent = window->content();
    // A named parent is looked up among the window's existing controls, so its row must be built
    // earlier.
    if (description.parent)
        parent = window->control<QWidget>(description.parent);
    QWidget *widget = createWidget(parent, description);
    widget->setObjectName(QLatin1String(description.name));
    widget->setProperty("layoutControl", true);
    widget->setProperty("tabIndex", description.tabIndex);
    // The reader area keeps the pixel size set in createWidget and takes only the family here;
    // other widgets get family, size and weight in one font.
    if (description.kind != Kind::ReaderArea)
        widget->setFont(layoutFont(description));
    else
        static_cast<ReaderTextArea *>(widget)->setFontFamily(QString::fromLatin1(kFontFamily));
    // Places are window coordinates; a control inside another is placed relative to it.
    QPoint place(description.left, description.top);
    if (parent != window->content())
        place -= parent->mapTo(window->content(), QPoint(0, 0));
    widget->setGeometry(QRect(place, QSize(description.width, description.height)));
    widget->setEnabled(!(description.settings & kDisabled));
    // NoFocus keeps the control out of Tab traversal and out of applyTabOrder's list.
    if (description.tabIndex < 0 || (description.settings & kNoFocus))
        widget->setFocusPolicy(Qt::NoFocus);
    const QRect inWindow(QPoint(description.left, description.top), QSize(description.width, description.height));
    // The check uses the content size at this moment. A row at left -500 with width 100 misses it
    // and gets the filter, which passes Tab focus past the control.
    if (!inWindow.intersects(QRect(QPoint(0, 0), window->content()->size())))
        widget->installEventFilter(new PassFocusOn(widget));
    widget->setVisible(!(description.settings & kHidden));
    return widget;
}

void hookEvent(ToolkitWindow *window, QObject *control, Event event, std::function<void()> handler)
{
    // The copy holds its own handler, and runGuarded reports any exception it raises.
    auto guarded = [handler] { runGuarded(handler); };
    // The connections below use the window as context object, so Qt drops them when the window is
    // destroyed.
    switch (event) {
    case Event::None:
        return;
    case Event::Open:
        // Open handlers go to the window as given, without the runGuarded wrapper.
        window->addOpenHandler(handler);
        return;
    // Only buttons and timers have an action; any other control is left unconnected.
    case Event::Action:
        if (auto *button = qobject_cast<QPushButton *>(control))
            QObject::connect(button, &QPushButton::clicked, window, guarded);
        else if (auto *timer = qobject_cast<QTimer *>(control))
            QObject::connect(timer, &QTimer::timeout, window, guarded);
        return;
    case Event::TextChange:
        if (auto *field = qobject_cast<TextField *>(control))
            QObject::connect(field, &TextField::TextChange, window, guarded);
        else if (auto *area = qobject_cast<TextArea *>(control))
            QObject::connect(area, &TextArea::TextChange, window, guarded);
        else if (auto *reader = qobject_cast<ReaderTextArea *>(control))
            QObject::connect(reader, &ReaderTextArea::TextChange, window, guarded);
        return;
    case Event::Change:
        if (auto *menu = qobject_cast<PopupMenu *>(control))
            QObject::connect(menu, &PopupMenu::Change, window, guarded);
        return;
    }
}

void applyTabOrder(ToolkitWindow *window)
{
    QList<QWidget *> controls;
    const auto children = window->content()->findChildren<QWidget *>();
    // The layoutControl check is needed because a child without the tabIndex property reads as 0,
    // not -1.
    for (QWidget *child : children)
        if (child->property("tabIndex").toInt() >= 0 && child->focusPolicy() != Qt::NoFocus && child->property("layoutControl").toBool())
            controls.append(child);
    // stable_sort keeps findChildren's order among equal indexes. Rows with indexes 2, 0 and 1
    // give the order 0, then 1, then 2.
    std::stable_sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
        return a->property("tabIndex").toInt() < b->property("tabIndex").toInt();
    });
    // Each pair links one control to the next, and with fewer than two controls nothing changes.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}
