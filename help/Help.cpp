#include "help/Help.h"

Help *HelpInstance() { return implicitInstance<Help>(); }
