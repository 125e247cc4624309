/*
 * Handles the start and exit steps around the main window. The open flag is read and written
 * through a new IniFile on the settings file at each call. Program folders are created one level
 * at a time, and a failure shows a translated error and clears the global StartupOk. The music
 * font is looked up in the font database. The single-instance helper lives in a function-local
 * static that outlives each call; FindOtherInstance registers before it asks, so it never depends
 * on an earlier RegisterInstance.
 */
#include "settings/StartupRoutines.h"

#include "model/Services.h"
#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <memory>

// Starts true; in this file only EnsureFolder clears it, and nothing here sets it back.
bool StartupOk = true;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kSoftIsOpen = QStringLiteral("SoftIsOpen");

// The toolbars of the main window and the actions that show or hide them.
const char* const kToolbarActions[][2] = {
    {"TBToolbar_Standard", "Affichage_ToolBar_TBStandard"},
    {"TBToolbar_Bar", "Affichage_ToolBar_TBBar"},
    {"TBToolbar_Note", "Affichage_ToolBar_TBNote"},
    {"TBToolbar_BeatDuration", "Affichage_ToolBar_TBBeatDuration"},
    {"TBToolbar_NoteDuration", "Affichage_ToolBar_TBNoteDuration"},
    {"TBToolbar_Dynamic", "Affichage_ToolBar_TBDynamic"},
    {"TBToolbar_Effects", "Affichage_ToolBar_TBEffects"},
    {"TBToolbar_Markers", "Affichage_ToolBar_TBMarkers"},
    {"TBToolbar_Play", "Affichage_ToolBar_TBPlay"},
    {"TBToolbar_View", "Affichage_ToolBar_TBView"},
    {"TBToolbar_TrackSelector", "Affichage_ToolBar_TBTrackselector"},
    {"TBToolbar_Fretboard", "Affichage_ToolBar_FretBoard"},
    {"TBToolbar_Keyboard", "Affichage_ToolBar_KeyBoard"},
};

// Built on the first call and kept for the rest of the run; it stays empty until RegisterInstance
// fills it.
std::unique_ptr<SingleInstance>& Instance()
{
    static std::unique_ptr<SingleInstance> instance;
    return instance;
}

} // namespace

bool ReadSoftIsOpen()
{
    // A fresh IniFile per call, so the value comes from the file each time and nothing is cached
    // between calls.
    const IniFile ini(SettingsFileName());
    return ini.ReadBool(kGeneral, kSoftIsOpen, false);
}

void WriteSoftIsOpen(bool open)
{
    IniFile ini(SettingsFileName());
    if (!ini.WriteBool(kGeneral, kSoftIsOpen, open))
        ReportSettingsWriteError(ini.LastError());
}

bool EnsureFolder(const QString& path)
{
    // An existing folder counts as success without trying mkdir. A plain file at that path is not
    // a folder, so mkdir is tried and fails.
    if (QFileInfo(path).isDir())
        return true;
    // mkdir creates one level only: if the parent folder is missing this fails and the message
    // below is shown.
    if (QDir().mkdir(path))
        return true;
    const QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-CreateDir")), QStringLiteral("%s"), path);
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK, 0);
    // Returning false does not stop CreateProgramFolders, so each folder that fails shows its own
    // box.
    StartupOk = false;
    return false;
}

void CreateProgramFolders()
{
    for (const char* folder : {"data/", "lbp/", "lbl/", "hlp/", "tmp/"})
        EnsureFolder(AppDir + QString::fromLatin1(folder));
}

QString MusicFontFile()
{
    return AppDir + QStringLiteral("fonts/Lyra.ttf");
}

QString MusicFontFamily()
{
    return QStringLiteral("Lyrabellum");
}

bool MusicFontAvailable(const QString& family)
{
    // Names are compared ignoring letter case.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

void CheckMusicFont()
{
    CheckMusicFont(MusicFontFamily());
}

void CheckMusicFont(const QString& family)
{
    if (MusicFontAvailable(family))
        return;
    // The message always names "Lyra.ttf", even when some other family was checked.
    const QString text =
        ReplaceFirst(TranslateKey(QStringLiteral("Gene-FontLB")), QStringLiteral("%s"), QStringLiteral("Lyra.ttf"));
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), text, MI_Warning, MB_OK, MD_OK, 0);
}

bool RegisterInstance()
{
    const QString folder = AppDir + QStringLiteral("tmp");
    auto& instance = Instance();
    // The object is rebuilt when AppDir + "tmp" differs from the folder it was made for; otherwise
    // the same object registers again.
    if (!instance || instance->Folder() != folder)
        instance = std::make_unique<SingleInstance>(folder);
    return instance->Register();
}

qint64 FindOtherInstance()
{
    // Registering first guarantees the static object exists before it is dereferenced below. The
    // registration result is ignored here.
    RegisterInstance();
    return Instance()->FindOther();
}

void SyncToolbarChecks()
{
    // pair[0] names the toolbar and pair[1] names its action; the action's check follows the
    // toolbar's current visibility.
    for (const auto& pair : kToolbarActions)
        MainWindow().SetActionChecked(QString::fromLatin1(pair[1]),
                                      MainWindow().ToolbarVisible(QString::fromLatin1(pair[0])));
}
