#pragma once

// The colour aid's message: "Start: " and the selection's 0-based start, then
// " Length: " and its length, in a box with an OK button.
void reportSelection(int start, int length);
