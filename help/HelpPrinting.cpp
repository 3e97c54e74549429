#include "shell/App.h"

bool App::FilePrintHelp_Action() { return true; }
