// Program entry of the editor.
#include <QApplication>
#include <QMainWindow>

#include "platform/AppDir.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lyrabellum"));
    InitAppDir();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lyrabellum 4.0"));
    window.show();
    return app.exec();
}
