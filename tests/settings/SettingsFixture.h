#pragma once
// Test fixture for the settings: a program folder of its own (AppDir points into a temporary
// folder with data/ and lbl/), no modal message box (every box is recorded and answered with
// its default button), and the global settings state put back afterwards.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "settings/ChordLibrary.h"
#include "settings/FontHolders.h"
#include "settings/HelpFile.h"
#include "settings/LanguageFile.h"
#include "settings/LayoutSettings.h"
#include "settings/StartupRoutines.h"
#include "settings/cConfig.h"

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture()
    {
        savedAppDir_ = AppDir;
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedName_ = LanguageName;
        savedNames_ = LanguageNames;
        savedFolder_ = WorkingFolder;
        savedHelp_ = HelpLanguage;
        savedCurrent_ = QDir::currentPath();
    }

    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        AppDir = tmp_.path() + QLatin1Char('/');
        QDir(tmp_.path()).mkpath(QStringLiteral("data"));
        QDir(tmp_.path()).mkpath(QStringLiteral("lbl"));
        ResetGlobals();
    }

    void TearDown() override
    {
        Config.reset();
        ResetGlobals();
        AppDir = savedAppDir_;
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        LanguageName = savedName_;
        LanguageNames = savedNames_;
        WorkingFolder = savedFolder_;
        HelpLanguage = savedHelp_;
        QDir::setCurrent(savedCurrent_);
    }

    static void ResetGlobals()
    {
        Config.reset();
        for (int i = 0; i < 4; ++i) {
            ScreenSet(i) = ScreenSettingsDefaults(i != 0);
            PrintSet(i) = PrintSettingsDefaults();
        }
        ClearChordLibrary();
        FontHolders = cFontHolders();
        StartupOk = true;
        LanguageLines.clear();
        MessageTable.clear();
        LanguageName.clear();
        LanguageNames.clear();
        HelpLanguage = 0;
    }

    QString Path(const QString& relative) const { return AppDir + relative; }

    static void PutFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void PutSettings(const QByteArray& bytes) { PutFile(SettingsFileName(), bytes); }

    // A small language file whose message texts are known: the marker sections up to
    // "GENE400_000", each text line reading "<section> <line>" unless given below.
    static QByteArray TestLanguage()
    {
        struct Section { const char* marker; int lines; };
        const Section sections[] = {{"DLG_000", 13}, {"GENE_000", 11}, {"GENE300_000", 15}, {"GENE400_000", 16}};
        QByteArray out = "### PATCH CONFIGURATION ###\r\n\"Test credit\"\r\n";
        for (const Section& s : sections) {
            out += QByteArray(s.marker) + "\r\n";
            for (int k = 1; k <= s.lines; ++k) {
                QByteArray text = QByteArray(s.marker) + ' ' + QByteArray::number(k);
                const QByteArray marker(s.marker);
                if (marker == "DLG_000") {
                    const char* dlg[] = {"OK", "Cancel", "Yes", "No", nullptr, nullptr, nullptr, "Information",
                                         "Confirmation", "Warning", "Attention", "Error", "Bad entry"};
                    if (dlg[k - 1])
                        text = dlg[k - 1];
                } else if (marker == "GENE400_000" && k == 14) {
                    text = "Cannot create the folder %s.";
                } else if (marker == "GENE400_000" && k == 16) {
                    text = "The music font %s is not installed.";
                }
                out += "\"" + text + "\"\r\n";
            }
        }
        return out;
    }

    void PutLanguage(const QString& name, const QByteArray& content = TestLanguage())
    {
        PutFile(Path(QStringLiteral("lbl/") + name + QStringLiteral(".lbl")), content);
    }

    // Loads the test language as the current one (message table built).
    void UseTestLanguage()
    {
        LanguageLines = SplitLanguageText(TestLanguage());
        BuildMessageTable();
    }

    // Every message box shown during the test, answered with its default button.
    MessageBoxScript boxes;

private:
    QTemporaryDir tmp_;
    QString savedAppDir_;
    QStringList savedLines_;
    QStringList savedTable_;
    QString savedName_;
    QStringList savedNames_;
    QString savedFolder_;
    int savedHelp_ = 0;
    QString savedCurrent_;
};
