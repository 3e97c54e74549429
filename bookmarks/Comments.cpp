#include "mainwindow/Window1.h"

void Window1::getPlist2() {}
void Window1::savePlist2() {}
void Window1::Comments_TextChange() {}
void Window1::ClearComment_Action() {}
void Window1::UpdateComment_Action() {}
