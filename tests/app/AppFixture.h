#pragma once
// Set-up of the program's tests: a program folder of its own (AppDir in a temporary folder with
// data/, lbl/ holding the English language file, hlp/ and tmp/), the English texts loaded, a
// settings object with its defaults, every message box answered by script, and the global
// state put back afterwards.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ProgramBlock.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/HelpFile.h"
#include "settings/LanguageFile.h"
#include "settings/StartupRoutines.h"
#include "settings/cConfig.h"

namespace apptest {

inline QByteArray EnglishLanguageBytes()
{
    QFile f(QStringLiteral(LB_BIN_DIR "/lbl/English.lbl"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The English file with one section's marker line renamed, so that the section is missing.
inline QByteArray EnglishWithout(const QByteArray& marker)
{
    QByteArray bytes = EnglishLanguageBytes();
    const QByteArray line = "\n" + marker + "\r";
    const QByteArray lineLf = "\n" + marker + "\n";
    if (bytes.contains(line))
        bytes.replace(line, "\n" + marker + "_MISSING\r");
    else
        bytes.replace(lineLf, "\n" + marker + "_MISSING\n");
    return bytes;
}

// Shows a main window at 1200 x 800 and lets it lay itself out.
inline void ShowMainWindow(QWidget& form)
{
    form.resize(1200, 800);
    form.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAppDir_ = AppDir;
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedName_ = LanguageName;
        savedNames_ = LanguageNames;
        savedHelp_ = HelpLanguage;
        savedHelpFile_ = ApplicationHelpFile;
        savedCurrent_ = QDir::currentPath();
        ASSERT_TRUE(tmp_.isValid());
        AppDir = tmp_.path() + QLatin1Char('/');
        for (const char* folder : {"data", "lbl", "hlp", "tmp", "lbp"})
            QDir(tmp_.path()).mkpath(QLatin1String(folder));
        PutFile(QStringLiteral("lbl/English.lbl"), EnglishLanguageBytes());
        UseLanguage(EnglishLanguageBytes());
        LanguageName = QStringLiteral("English");
        ListLanguagePatches();
        UseLanguage(EnglishLanguageBytes());
        Config = std::make_unique<cConfig>();
        Config->SizePanelWidth = 574;
        Config->StartingMusic = 3;
        HelpLanguage = 2;
        StartingUp = false;
        StartupOk = true;
    }

    void TearDown() override
    {
        CurrentSong.reset();
        ClipboardSong.reset();
        UndoHistory.reset();
        Config.reset();
        AppDir = savedAppDir_;
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        LanguageName = savedName_;
        LanguageNames = savedNames_;
        HelpLanguage = savedHelp_;
        ApplicationHelpFile = savedHelpFile_;
        StartingUp = false;
        QDir::setCurrent(savedCurrent_);
    }

    static void UseLanguage(const QByteArray& bytes)
    {
        LanguageLines = SplitLanguageText(bytes);
        BuildMessageTable();
    }

    QString Path(const QString& relative) const { return AppDir + relative; }

    void PutFile(const QString& relative, const QByteArray& bytes) const
    {
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        f.write(bytes);
    }

    // The English help file the program ships, in the test's program folder and chosen.
    void UseShippedEnglishHelp() const
    {
        QFile shipped(QStringLiteral(LB_BIN_DIR "/hlp/LB_en.hlp"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        PutFile(QStringLiteral("hlp/LB_en.hlp"), shipped.readAll());
        HelpLanguage = 2;
        SelectHelpFile();
    }

    MessageBoxScript boxes;

private:
    QTemporaryDir tmp_;
    QString savedAppDir_;
    QStringList savedLines_;
    QStringList savedTable_;
    QString savedName_;
    QStringList savedNames_;
    int savedHelp_ = 0;
    QString savedHelpFile_;
    QString savedCurrent_;
};

} // namespace apptest
