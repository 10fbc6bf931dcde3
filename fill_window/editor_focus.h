#pragma once
// Entering and leaving an editor as the form's handlers see it: the focus
// moving between controls of the window. The window itself losing and
// regaining activation (another program, a message box, a menu) neither
// leaves nor enters the editor.

#include <QFocusEvent>

class TEditorFocus
{
public:
    // True when this focus-in enters the editor.
    bool Enter(const QFocusEvent *event);
    // True when this focus-out leaves the editor.
    bool Exit(const QFocusEvent *event);

private:
    bool m_entered = false;
};
