// Program entry of the editor.
#include <QApplication>
#include <QMainWindow>

#include "platform/AppDir.h"
#include "render/MusicFont.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lyrabellum"));
    InitAppDir();
    RegisterMusicFont();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lyrabellum 4.0"));
    window.show();
    return app.exec();
}
