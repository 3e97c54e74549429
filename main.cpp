/*
 * Hands the whole run to programEntry; its result becomes the exit status.
 */
#include "shell/Startup.h"

int main() { return programEntry(); }
