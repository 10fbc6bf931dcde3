// Pravinta: fills in official Brazilian forms on screen and prints them onto
// the official paper form.

#include "fonts.h"
#include "forms_utils.h"
#include "message_box.h"
#include "pravinta_application.h"

int main(int argc, char *argv[])
{
    TPravintaApplication app(argc, argv);
    InitAppPath();
    InstallFontSubstitutes();
    TPravintaApplication::setApplicationName(ApplicationTitle());
    return app.Run();
}
