#pragma once
// The application object. Every event goes through notify(), which stops any
// exception that escapes a handler, shows it in the standard error box and
// lets the program go on, so no exception ever crosses Qt's event loop.

#include <QApplication>
#include <QTranslator>
#include <exception>

class TPravintaApplication : public QApplication
{
    Q_OBJECT
public:
    // Installs the message-box handler that shows real boxes, and Qt's own
    // Brazilian Portuguese texts (print and file dialogs, edit menus) where
    // Qt's translations are installed, so that they speak the program's
    // language whatever the user's locale.
    TPravintaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Creates the window and runs the message loop until it closes. When the
    // window ends the program while it is being created, returns a failure
    // status at once and the window is never shown.
    int Run();

private:
    QTranslator QtTexts;
};

// The standard error box for an exception that no handler caught.
void ShowUncaughtError(std::exception_ptr error);

// Runs a handler that Qt calls through a signal; what it throws is shown in
// the standard error box instead of unwinding through Qt.
template <class F> void RunHandler(F &&handler)
{
    try {
        handler();
    } catch (...) {
        ShowUncaughtError(std::current_exception());
    }
}

// A real message box: icon and buttons from the flags, Portuguese button texts.
int ShowQtMessageBox(const QString &text, const QString &caption, unsigned flags);
