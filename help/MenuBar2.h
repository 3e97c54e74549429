#pragma once
#include <QMenuBar>

// The help window's menu bar: File (Print Help) and the standard Edit menu.
// One instance serves every help window of the run.
class MenuBar2 : public QMenuBar
{
    Q_OBJECT
public:
    MenuBar2();
    void Constructor();
    void Untitled0();
    void Untitled1();
};

// The shared menu bar, built on first use.
MenuBar2 *MenuBar2Instance();
void releaseMenuBar2();
