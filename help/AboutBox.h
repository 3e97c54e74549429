#pragma once
#include "platform/ToolkitWindow.h"

class AboutBox : public ToolkitWindow
{
    Q_OBJECT
public:
    AboutBox() : ToolkitWindow(fullName()) {}
    static QString fullName() { return QStringLiteral("AboutBox.AboutBox"); }
};

AboutBox *AboutBoxInstance();
