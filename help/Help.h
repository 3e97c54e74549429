#pragma once
#include "platform/ToolkitWindow.h"

class Help : public ToolkitWindow
{
    Q_OBJECT
public:
    Help() : ToolkitWindow(fullName()) {}
    static QString fullName() { return QStringLiteral("Help.Help"); }
};

Help *HelpInstance();
