#pragma once
class ToolkitWindow;

// Gives the window a content area of this size that the user cannot change,
// and a title bar with a close button only.
void makeFixedWindow(ToolkitWindow *window, int width, int height);
