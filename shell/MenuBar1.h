#pragma once
#include <QMenuBar>

// The main menu bar: File, Edit, Check for Update and the help menu. One
// instance serves the application and the main window.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT
public:
    MenuBar1();
    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
};

MenuBar1 *MenuBar1Instance();
void releaseMenuBar1();
