#include "mainwindow/Window1.h"

void Window1::Up_Action() {}
void Window1::Down_Action() {}
void Window1::PageUp_Action() {}
void Window1::PageDown_Action() {}
void Window1::BackOneBook_Action() {}
void Window1::NextBook_Action() {}
