#include "mainwindow/Window1.h"

void Window1::EditField1_Open() {}
void Window1::PushButton1_Action() {}
