#include "mainwindow/Window1.h"

void Window1::Find_Action() {}
void Window1::FindString_TextChange() {}
void Window1::FindAgain_Action() {}
void Window1::FindPrevious_Action() {}
void Window1::FindCount_TextChange() {}
void Window1::AdHocHits_TextChange() {}
