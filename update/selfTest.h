#pragma once
#include "platform/ToolkitWindow.h"

class selfTest : public ToolkitWindow
{
    Q_OBJECT
public:
    selfTest() : ToolkitWindow(fullName()) {}
    static QString fullName() { return QStringLiteral("selfTest.selfTest"); }
};

selfTest *selfTestInstance();
