#pragma once
#include "platform/ToolkitWindow.h"

#include <QByteArray>
#include <QRgb>

// A window's controls are rows of a table: created in row order, each given its
// text settings, then its properties, and only then its handler, so that the
// initial texts and rows run no handler.

enum class Kind { ReaderArea, TextArea, TextField, PushButton, Label, PopupMenu, Listbox, Rectangle, Timer, ProgressBar, RubberViews };
enum class Event { None, Action, TextChange, Change, Open };

enum Setting : unsigned {
    kPlain = 0,
    kBold = 1u << 0,
    kDisabled = 1u << 1,
    kReadOnly = 1u << 2,
    kCentred = 1u << 3,
    kRightAligned = 1u << 4,
    kThreeDigits = 1u << 5, // up to three digits may be typed
    kMultiline = 1u << 6,
    kTransparent = 1u << 7,
    kDefaultButton = 1u << 8,
    kCancelButton = 1u << 9,
    kHidden = 1u << 10,
    kNoFocus = 1u << 11,
};

inline constexpr const char *kSystemFont = "System";
inline constexpr const char *kArial = "Arial";

struct ControlDescription
{
    const char *name;
    Kind kind;
    int left, top, width, height;
    const char *text;      // caption, initial content or initial rows (carriage returns between rows)
    const char *font;      // kSystemFont, kArial or nullptr
    double textSize;       // pixels; 0 for the font's default
    unsigned settings;     // Setting flags
    int tabIndex;          // -1: takes no place in the focus order
    QRgb colour = 0;       // text colour of a label, fill of a rectangle; 0 for the default
    int period = 0;        // timers: milliseconds until the one shot; 0 for a timer that is off
    int columns = 1;       // list boxes
    const char *parent = nullptr;         // the control the control lies in
    QByteArray (*content)() = nullptr;   // built-in data as the initial content
};

template <typename W>
struct ControlRow
{
    ControlDescription description;
    Event event = Event::None;
    void (W::*handler)() = nullptr;
};

// Creates one control from its description on the window; returns it.
QObject *createControl(ToolkitWindow *window, const ControlDescription &description);
// Connects the control's event to a callable, each call guarded.
void hookEvent(ToolkitWindow *window, QObject *control, Event event, std::function<void()> handler);
// Sets the focus order of the window's controls by their tab indexes; run once all are built.
void applyTabOrder(ToolkitWindow *window);
// The pixel size of a font given as a layout's text size (0: the default).
int fontPixelSize(const char *font, double textSize);

template <typename W, size_t N>
void buildControls(W *window, const ControlRow<W> (&rows)[N])
{
    for (const ControlRow<W> &row : rows) {
        QObject *control = createControl(window, row.description);
        if (row.handler)
            hookEvent(window, control, row.event, [window, h = row.handler] { (window->*h)(); });
    }
}
