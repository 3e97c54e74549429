#pragma once
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

class ToolkitWindow;

// Keeps every control of a window in proportion to the window's size: Init
// records the reference size and each control's place, size and text size,
// SizAll scales them all to the window's present size.
class RubberViews : public QWidget
{
    Q_OBJECT
public:
    explicit RubberViews(QWidget *parent = nullptr);

    void Init(ToolkitWindow *window, int width, int height);
    void SizAll(ToolkitWindow *window, bool keepRatios, bool noContentResizes);
    void CenterWindow();

private:
    struct Reference
    {
        QPointer<QWidget> control;
        QRect geometry; // within its parent control
        double textSize = 0;
    };
    QPointer<ToolkitWindow> m_window;
    QSize m_referenceSize;
    QList<Reference> m_references;
};
