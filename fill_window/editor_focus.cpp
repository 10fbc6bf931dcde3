/*
 * One flag pairs the reports: Enter is true once until Exit clears it, and a focus-out for window
 * activation or a popup leaves it set.
 */
#include "editor_focus.h"

namespace {

bool WindowActivation(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

} // namespace

bool TEditorFocus::Enter(const QFocusEvent *)
{
    if (m_entered)
        return false;
    m_entered = true;
    return true;
}

bool TEditorFocus::Exit(const QFocusEvent *event)
{
    if (!m_entered || WindowActivation(event))
        return false;
    m_entered = false;
    return true;
}
