#include "forms_utils.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitAppPath();
    QWidget w;
    w.show();
    return app.exec();
}
