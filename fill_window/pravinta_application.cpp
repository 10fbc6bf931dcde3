/*
 * Starts the program, runs its event loop and turns messages and escaped exceptions into boxes.
 * The constructor installs ShowQtMessageBox before Run creates the window, so the handler is in
 * place while the window is being built. Exceptions caught in notify are passed on as an
 * exception_ptr, and ShowUncaughtError extracts their text.
 */
#include "pravinta_application.h"

#include "app_error.h"
#include "forms_fillform.h"
#include "message_box.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

TPravintaApplication::TPravintaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    SetMessageBoxHandler(ShowQtMessageBox);
    // The translator is a member because the application keeps only a pointer to it. When the file
    // does not load, Qt's built-in texts stay.
    if (QtTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&QtTexts);
}

bool TPravintaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowUncaughtError(std::current_exception());
        return false;
    }
}

int TPravintaApplication::Run()
{
    TformFillForm window;
    // Asked before exec, since a quit requested before the loop starts would not stop it.
    if (window.EndedAtStart())
        return EXIT_FAILURE;
    window.show();
    return exec();
}

void ShowUncaughtError(std::exception_ptr error)
{
    QString message;
    try {
        // Rethrowing gives access to the stored exception. TAppError must be caught before its
        // base std::exception, so that its QString is used directly without a detour through
        // UTF-8.
        std::rethrow_exception(error);
    } catch (const TAppError &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    ShowErrorBox(message);
}

int ShowQtMessageBox(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    // Bits 4 to 7 of the flags choose the icon and bits 0 to 3 the buttons, so each group is
    // masked out before it is compared.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct TButton
    {
        QMessageBox::StandardButton button;
        const char *text;
        int result;
    };
    // Order matters here: the first button becomes the default, and the last one of several is the
    // answer when the box is closed without a button, so a Yes/No box then gives IDNO.
    QList<TButton> buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = { { QMessageBox::Ok, "OK", IDOK }, { QMessageBox::Cancel, "Cancelar", IDCANCEL } };
        break;
    case MB_YESNO:
        buttons = { { QMessageBox::Yes, "Sim", IDYES }, { QMessageBox::No, "Não", IDNO } };
        break;
    default:
        buttons = { { QMessageBox::Ok, "OK", IDOK } };
        break;
    }
    for (const TButton &b : buttons)
        box.addButton(b.button)->setText(QString::fromUtf8(b.text));
    box.setDefaultButton(buttons.first().button);
    // Task-modal: the whole program waits for the answer.
    box.setWindowModality(Qt::ApplicationModal);
    const int chosen = box.exec();
    for (const TButton &b : buttons) {
        if (chosen == b.button)
            return b.result;
    }
    // Closed without a button (Escape or the close box): the box's cancel
    // answer, or the only button's.
    return buttons.size() > 1 ? buttons.last().result : buttons.first().result;
}
