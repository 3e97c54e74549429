#include "mainwindow/Window1.h"

void Window1::Event_Open() {}
void Window1::Event_Close() {}
void Window1::Event_Resizing() {}
void Window1::Event_Resized() {}
void Window1::Timer1_Action() {}
void Window1::WaitTimer_Action() {}
void Window1::Kagi_Action() {}
