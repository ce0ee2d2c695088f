#pragma once
// The control with the focus shows it on every window of the program, whatever the style and the window's own
// colours: a push button, tool button, check box, radio button or choice box that has the focus is drawn framed and
// lit, so the operator sees which one Enter or Space presses, and a grid or list that has it is framed (its current
// row shows with or without the focus). Edits show the focus by their caret and frame.

namespace morvela::ui {

// Makes the application's style one that draws the focus so, over the style in use (a second call changes nothing).
// Called where the program starts, before its first window: every form, message box and question shown afterwards
// follows it. Nothing else of a control's look changes, nor its size: without the focus it is drawn as before, in its
// window's own colours and style sheet.
void focusVisibleEverywhere();
// Whether the application's style is that one.
bool focusVisibleInstalled();

}  // namespace morvela::ui
