#include "mainwindow/Window1.h"

void Window1::JumpMenu_Change() {}
void Window1::Chap_TextChange() {}
void Window1::Verse_TextChange() {}
void Window1::Jump_Action() {}
