#pragma once
#include "mainwindow/Window1.h"

// Empties the comment field as the program's own change (the comment field's
// change handler consumes the flag) and leaves the comment marked unchanged,
// so that an emptied field is never saved over a stored comment. An edit of
// the chosen bookmark's comment is offered for saving first.
inline void emptyCommentAsOwnChange(Window1 &window)
{
    window.offerToSaveComment();
    window.state.ignoreCommentChange = true;
    window.Comments()->SetText(QString());
    window.state.commentDirty = false;
}
