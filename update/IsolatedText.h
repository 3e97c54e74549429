#pragma once
#include <QString>

// Text from outside placed inside a sentence of the program's own: its
// directional embeddings, overrides and isolates are left out, and the rest
// stands in a first-strong isolate, so that neither its controls nor its
// right-to-left letters can reorder the words around it.
QString isolatedText(const QString &text);
