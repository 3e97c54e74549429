#include "mainwindow/Window1.h"

void Window1::showBookAt(int) {}
void Window1::Update_Action() {}
void Window1::Book_TextChange() {}
