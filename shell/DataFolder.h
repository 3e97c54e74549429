#pragma once
#include <QString>

// The user's preferences folder, and the program's data folder "Lumenor" in it.
QString preferencesFolder();
QString dataFolder();
