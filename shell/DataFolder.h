#pragma once
#include <QString>

// The user's preferences folder, and the program's data folder "Lumenor" in it.
QString preferencesFolder();
QString dataFolder();
// Makes sure the data folder exists and returns it; a folder that cannot be
// made is met later by the file handlers.
QString ensureDataFolder();
