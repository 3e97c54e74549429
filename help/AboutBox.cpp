#include "help/AboutBox.h"

AboutBox *AboutBoxInstance() { return implicitInstance<AboutBox>(); }
