/*
 * Routes message boxes through one replaceable handler held for the whole process; while none is
 * set, the caller gets an answer at once.
 */
#include "message_box.h"

namespace {

TMessageBoxHandler &Handler()
{
    static TMessageBoxHandler handler;
    return handler;
}

} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Pravinta");
}

int ShowMessageBox(const QString &text, unsigned flags)
{
    if (Handler())
        return Handler()(text, ApplicationTitle(), flags);
    // The low four bits hold the buttons: MB_YESNO | MB_ICONQUESTION is 0x24, masks to 4 and
    // yields IDYES.
    return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QString ErrorBoxText(const QString &message)
{
    // Compares character codes: letters, digits and '?' get the stop, '!' and ')' do not.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(const QString &message)
{
    ShowMessageBox(ErrorBoxText(message), MB_OK | MB_ICONERROR);
}
