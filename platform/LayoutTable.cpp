#include "platform/LayoutTable.h"
#include "platform/Controls.h"
#include "platform/ReaderTextArea.h"
#include "platform/RubberViews.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

namespace {

// "Arial" is served by Liberation Sans, which has the same metrics; the
// system font is Liberation Sans too, so that every screen lays out alike.
constexpr const char *kFontFamily = "Liberation Sans";
constexpr int kSystemFontPixels = 12;

QFont layoutFont(const ControlSpec &spec)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(fontPixelSize(spec.font, spec.textSize));
    font.setBold(spec.settings & kBold);
    return font;
}

QString initialText(const ControlSpec &spec)
{
    if (spec.content)
        return QString::fromLatin1(spec.content());
    return spec.text ? QString::fromUtf8(spec.text) : QString();
}

Qt::Alignment alignmentOf(const ControlSpec &spec)
{
    if (spec.settings & kCentred)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (spec.settings & kRightAligned)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *createWidget(QWidget *parent, const ControlSpec &spec)
{
    switch (spec.kind) {
    case Kind::ReaderArea: {
        auto *area = new ReaderTextArea(parent);
        area->setLineSpacing(1.0);
        area->setTextSize(fontPixelSize(spec.font, spec.textSize));
        if (spec.content)
            area->setText(spec.content());
        return area;
    }
    case Kind::TextArea: {
        auto *area = new TextArea(parent);
        area->setReadOnly(spec.settings & kReadOnly);
        area->SetText(initialText(spec));
        return area;
    }
    case Kind::TextField: {
        auto *field = new TextField(parent);
        field->setText(initialText(spec));
        field->setReadOnly(spec.settings & kReadOnly);
        field->setAlignment(alignmentOf(spec));
        if (spec.settings & kThreeDigits)
            field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        return field;
    }
    case Kind::PushButton: {
        auto *button = new QPushButton(initialText(spec), parent);
        button->setAutoDefault(false);
        // A click leaves the keyboard focus where it was; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        button->setDefault(spec.settings & kDefaultButton);
        button->setProperty("cancelButton", bool(spec.settings & kCancelButton));
        return button;
    }
    case Kind::Label: {
        auto *label = new Label(parent);
        label->SetText(initialText(spec));
        label->setAlignment(alignmentOf(spec));
        label->setWordWrap(spec.settings & kMultiline);
        if (spec.colour) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, QColor::fromRgb(spec.colour));
            label->setPalette(pal);
        }
        if (spec.settings & kTransparent)
            label->setAttribute(Qt::WA_TranslucentBackground);
        return label;
    }
    case Kind::PopupMenu: {
        auto *menu = new PopupMenu(parent);
        menu->addItems(initialText(spec).split(QLatin1Char('\r')));
        menu->setCurrentIndex(0);
        return menu;
    }
    case Kind::Listbox: {
        auto *list = new Listbox(parent);
        list->setColumnCount(spec.columns);
        list->setInitialValue(initialText(spec));
        return list;
    }
    case Kind::Rectangle: {
        auto *rectangle = new Rectangle(parent);
        rectangle->setFillColor(QColor::fromRgb(spec.colour));
        return rectangle;
    }
    case Kind::ProgressBar:
        return new QProgressBar(parent);
    case Kind::RubberViews:
        return new RubberViews(parent);
    case Kind::Timer:
        break;
    }
    return nullptr;
}

} // namespace

int fontPixelSize(const char *font, double textSize)
{
    Q_UNUSED(font);
    return textSize > 0 ? int(std::lround(textSize)) : kSystemFontPixels;
}

QObject *createControl(ToolkitWindow *window, const ControlSpec &spec)
{
    if (spec.kind == Kind::Timer) {
        auto *timer = new QTimer(window);
        timer->setObjectName(QLatin1String(spec.name));
        timer->setSingleShot(true);
        if (spec.period > 0)
            timer->start(spec.period);
        return timer;
    }
    QWidget *parent = window->content();
    if (spec.parent)
        parent = window->control<QWidget>(spec.parent);
    QWidget *widget = createWidget(parent, spec);
    widget->setObjectName(QLatin1String(spec.name));
    widget->setProperty("layoutControl", true);
    widget->setProperty("tabIndex", spec.tabIndex);
    if (spec.kind != Kind::ReaderArea)
        widget->setFont(layoutFont(spec));
    else
        static_cast<ReaderTextArea *>(widget)->setFontFamily(QString::fromLatin1(kFontFamily));
    // Places are window coordinates; a control inside another is placed relative to it.
    QPoint place(spec.left, spec.top);
    if (parent != window->content())
        place -= parent->mapTo(window->content(), QPoint(0, 0));
    widget->setGeometry(QRect(place, QSize(spec.width, spec.height)));
    widget->setEnabled(!(spec.settings & kDisabled));
    if (spec.tabIndex < 0 || (spec.settings & kNoFocus))
        widget->setFocusPolicy(Qt::NoFocus);
    widget->setVisible(!(spec.settings & kHidden));
    return widget;
}

void hookEvent(ToolkitWindow *window, QObject *control, Event event, std::function<void()> handler)
{
    auto guarded = [handler] { runGuarded(handler); };
    switch (event) {
    case Event::None:
        return;
    case Event::Open:
        window->addOpenHandler(handler);
        return;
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
    for (QWidget *child : children)
        if (child->property("tabIndex").toInt() >= 0 && child->focusPolicy() != Qt::NoFocus && child->property("layoutControl").toBool())
            controls.append(child);
    std::stable_sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
        return a->property("tabIndex").toInt() < b->property("tabIndex").toInt();
    });
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}
