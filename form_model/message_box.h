#pragma once
// The program's message boxes: caption = the application title, task-modal,
// Portuguese text. The form model asks through this hook and never touches a
// widget; the window installs a handler that shows a real box, and tests
// install one that records the box and answers it.

#include <QString>
#include <functional>

enum TMessageBoxFlags : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_TASKMODAL = 0x2000,
};

enum TMessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using TMessageBoxHandler = std::function<int(const QString &text, const QString &caption, unsigned flags)>;

QString ApplicationTitle();

// Shows a box captioned with the application title; returns the button chosen.
// Without a handler the box is answered with its first button.
int ShowMessageBox(const QString &text, unsigned flags);

// Installs a handler and returns the previous one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// The standard error box for errors that no handler caught: the message with
// a full stop appended when its last character comes after '.'.
QString ErrorBoxText(const QString &message);
void ShowErrorBox(const QString &message);
