#pragma once
#include "mainwindow/Window1.h"

// Empties the comment field as the program's own change, after an edit of the
// chosen bookmark's comment has been offered to it; raises, with the edit kept,
// when the user's Yes could not be stored, so that the control stops there.
inline void emptyCommentAsOwnChange(Window1 &window)
{
    window.commentOwner().offerEdit();
    window.commentOwner().emptyField();
}
