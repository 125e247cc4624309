#include "app/ProgramBlock.h"

#include <QApplication>
#include <QDir>
#include <memory>

#include "app/MainForm.h"
#include "app/MainWindowServicesImpl.h"
#include "app/SongSteps.h"
#include "app/SplashWindow.h"
#include "midi/TFEvtRecipient.h"
#include "model/LegacySongFile.h"
#include "platform/AppDir.h"
#include "platform/MidiLibrary.h"
#include "render/MusicFont.h"
#include "settings/AppMessageBox.h"
#include "settings/StartupRoutines.h"
#include "settings/cConfig.h"

void InstallProgramServices()
{
    InstallLegacySongFiles();
    static TMainWindowServices services;
    if (&MainWindow() != &services)
        InstallMainWindowServices(&services);
}

int RunProgram(int argc, char** argv)
{
    // The folder the program was started in, which a relative song name on the command line
    // is relative to; the start makes the working folder current later.
    const QString startFolder = QDir::currentPath();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lyrabellum"));
    InitAppDir();
    RegisterMusicFont();
    InstallProgramServices();

    // The settings, with the language (the first run's chooser and the failures of its own).
    StartupOk = LoadConfig();
    if (!StartupOk)
        ShowPlainErrorBox(QString::fromLatin1(ConfigLoadFailureText));

    // The splash window, whatever the settings gave.
    FSplash = new TFSplash;
    FSplash->show();
    FSplash->repaint();
    QApplication::processEvents();

    CreateProgramFolders();
    if (StartupOk)
        RegisterInstance();
    StartingUp = true;

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const QString song = CommandLineFileName(arguments, startFolder);

    std::unique_ptr<TMainForm> form;
    if (StartupOk)
        form = std::make_unique<TMainForm>(song);
    if (StartupOk)
        FEvtRecipient = std::make_unique<TFEvtRecipient>(MidiLib());

    int code = 1;
    if (form) {
        form->EndProgramOnClose = true;
        form->show();
        code = QApplication::exec();
    }

    // The end: the event window, the main window (which saves the settings and frees the
    // songs, the engine and the view), then the splash if it is still there.
    FEvtRecipient.reset();
    form.reset();
    if (FSplash)
        delete FSplash.data();
    Config.reset();
    return code;
}
