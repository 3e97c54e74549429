#pragma once
#include <QString>

// A declared file type; nothing reads it after start-up.
struct FileType
{
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};
extern FileType *textFileType;

int programEntry();
void runApplication();
void initialiseProgram();
void registerFileTypes();
void createAppObject();
void registerMenuHandlers();
void openDefaultWindow();
void releaseModuleGlobals();
