#include "editor_focus.h"

#include "app_error.h"
#include "message_box.h"

#include <exception>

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

void RunEditorHandler(const std::function<void()> &handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const TAppError &e) {
        ShowErrorBox(e.Message());
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}
