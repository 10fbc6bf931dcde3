// The floor of the start-up benchmark: the least a Qt Widgets program does to
// put a maximised window on screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pravinta"));
    window.showMaximized();
    return app.exec();
}
