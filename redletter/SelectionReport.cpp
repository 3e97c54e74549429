/*
 * Shows the selection's start and length in one message line.
 */
#include "redletter/SelectionReport.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

void reportSelection(int start, int length)
{
    showMessage(QStringLiteral("Start: ") + intToText(start) + QStringLiteral(" Length: ") + intToText(length));
}
