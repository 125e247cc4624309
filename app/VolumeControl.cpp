/*
 * Chooses and launches a volume mixer. VolumeControlCommand tries pavucontrol first, then
 * alsamixer wrapped in the first terminal emulator it finds. OpenVolumeControl fills in a PATH
 * lookup and a detached start whenever the caller passes empty functions. If no command is found,
 * or it fails to start, it shows the translated message.
 */
#include "app/VolumeControl.h"

#include <QProcess>
#include <QStandardPaths>

#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

std::optional<TVolumeCommand> VolumeControlCommand(const ProgramFinder& findProgram)
{
    const QString pavucontrol = findProgram(QStringLiteral("pavucontrol"));
    // pavucontrol runs on its own, with no arguments.
    if (!pavucontrol.isEmpty())
        return TVolumeCommand{pavucontrol, {}};
    const QString alsamixer = findProgram(QStringLiteral("alsamixer"));
    if (alsamixer.isEmpty())
        return std::nullopt;
    // alsamixer needs a terminal. x-terminal-emulator is tried before xterm, and "-e" hands it
    // alsamixer's full path. With alsamixer but neither terminal, no command is returned.
    for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
        const QString path = findProgram(QString::fromLatin1(terminal));
        if (!path.isEmpty())
            return TVolumeCommand{path, {QStringLiteral("-e"), alsamixer}};
    }
    return std::nullopt;
}

QString NoVolumeControlText()
{
    const LanguageSection section(QStringLiteral("DLG_VOLUME_000"));
    // Entry 1 of section DLG_VOLUME_000 is used. The English text applies when the language file
    // gives nothing.
    const QString text = section.text(1);
    return text.isEmpty() ? QStringLiteral("No volume control program was found (pavucontrol, or alsamixer with a terminal).")
                          : text;
}

bool OpenVolumeControl(const ProgramFinder& findProgram, const ProgramStarter& starter)
{
    // An empty std::function means the caller wants the real lookup.
    const ProgramFinder find = findProgram ? findProgram : [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    };
    const ProgramStarter start = starter ? starter : [](const TVolumeCommand& command) {
        return QProcess::startDetached(command.Program, command.Arguments);
    };
    const std::optional<TVolumeCommand> command = VolumeControlCommand(find);
    // A start that fails falls through to the same message as no program found.
    if (command && start(*command))
        return true;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")), NoVolumeControlText(), MI_Information, MB_OK, MD_OK);
    return false;
}
