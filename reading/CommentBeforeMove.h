#pragma once
#include "mainwindow/Window1.h"

// Before a move of the text: an edit of the chosen bookmark's comment is
// offered to it, then the field lets go of the bookmark (text of no bookmark
// stays). Raises, with the edit kept, when the user's Yes could not be
// stored, so that the control stops there.
inline void letCommentGoBeforeMove(Window1 &window)
{
    window.commentOwner().offerEdit();
    window.commentOwner().textMoved();
}
