#include "mainwindow/Window1.h"

void Window1::LoadBookmarks() {}
void Window1::SaveBookmarks() {}
void Window1::Bookmarks_Change() {}
void Window1::AddBookmark_Action() {}
void Window1::DeleteBookmark_Action() {}
