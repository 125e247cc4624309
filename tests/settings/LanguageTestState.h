#pragma once
// Test fixture for the text system: starts every test with no language loaded and puts the
// global language state (lines, message table, credit, shortcut flag) back afterwards, so
// that tests of other units in the same executable see what they saw before.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "settings/LanguageFile.h"

class LanguageStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedAuthor_ = PatchAuthor;
        savedShortcuts_ = AutoShortcutsEnabled;
        LanguageLines.clear();
        MessageTable.clear();
        PatchAuthor.clear();
        AutoShortcutsEnabled = false;
    }

    void TearDown() override
    {
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        PatchAuthor = savedAuthor_;
        AutoShortcutsEnabled = savedShortcuts_;
    }

    // Makes the given file content the loaded language (as LoadLanguageFile would).
    static void UseLanguageText(const QByteArray& content) { LanguageLines = SplitLanguageText(content); }

private:
    QStringList savedLines_;
    QStringList savedTable_;
    QString savedAuthor_;
    bool savedShortcuts_ = false;
};
