/*
 * Menu actions: the update check shows its window and returns false; help opens 50 pixels below
 * and right of the main window; About shows its box.
 */
#include "help/AboutBox.h"
#include "help/Help.h"
#include "mainwindow/Window1.h"
#include "shell/App.h"
#include "update/selfTest.h"

bool App::CheckforUpdateCheckNow_Action()
{
    selfTestInstance()->Show();
    return false;
}

bool App::HelpShow_Action()
{
    Help *help = HelpInstance();
    help->setTop(Window1Instance()->Top() + 50);
    help->setLeft(Window1Instance()->Left() + 50);
    help->Show();
    return true;
}

bool App::LumenorHelpAbout_Action()
{
    AboutBoxInstance()->Show();
    return true;
}
