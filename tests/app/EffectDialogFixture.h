#pragma once
// Fixture of the effect dialog tests: the current song with its undo history, settings and the
// English language of one test, the program's effect dialogs installed, a handler that plays
// each dialog instead of its modal run, and a MIDI neighbour that counts the beats played.

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/MainFormEditActions.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cPartition_Effects.h"
#include "model/cUndoRedo.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/common/ServiceGuard.h"

namespace effecttest {

struct CountingMidi : NullMidiServices {
    int beatsPlayed = 0;
    void PlayCurrentBeat(cPartition&) override { ++beatsPlayed; }
};

// A left (or right) click at a point of a widget.
inline void ClickAt(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class EffectDialogTest : public ::testing::Test {
protected:
    CountingMidi midi;
    // What the handler does with the dialog; it returns the dialog's result.
    std::function<int(QDialog&)> play;
    int dialogsShown = 0;

    void SetUp() override
    {
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->DefaultDynamic = 6;
        Config->LastStrokeDuration = 3;
        Config->LastRasgueado = false;
        Config->EcouterGraceNote = false;
        Config->EcouterBrush = false;
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedShortcuts_ = AutoShortcutsEnabled;
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
        midiGuard_ = std::make_unique<MidiGuard>(&midi);
        LastTrillPeriod = 1;
        SkipBeatPreview = false;

        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->PushSnapshot(true);

        // Bar 1 of the one track: a quarter with string 1 at fret 5 (dynamic 7), a quarter with
        // string 2 at fret 3, then a half rest.
        cMesurePiste& cell = *Song().CellAt(1, 1);
        cell.DeleteAllBeats();
        for (int8_t d : {DurQuarter, DurQuarter, DurHalf})
            modeltest::AppendBeat(cell, d).Status = BeatRest;
        cell.CheckDuration();
        Note(1, 1).Type = NoteNormal;
        Note(1, 1).Fret = 5;
        Note(1, 1).Dynamic = 7;
        Beat(1).Status = BeatNormal;
        Note(2, 2).Type = NoteNormal;
        Note(2, 2).Fret = 3;
        Note(2, 2).Dynamic = 6;
        Beat(2).Status = BeatNormal;
        Cursor(1, 1);

        InstallEffectDialogWindows();
        SetEffectDialogHandler([this](QDialog& dialog) {
            ++dialogsShown;
            dialog.show();
            QApplication::processEvents();
            const int result = play ? play(dialog) : QDialog::Rejected;
            dialog.hide();
            return result;
        });
    }

    void TearDown() override
    {
        SetEffectDialogHandler(nullptr);
        InstallEffectDialogs(nullptr);
        UndoHistory.reset();
        CurrentSong.reset();
        midiGuard_.reset();
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        AutoShortcutsEnabled = savedShortcuts_;
        Config = std::move(savedConfig_);
    }

    cPartition& Song() { return *CurrentSong; }
    cAccord& Beat(int n) { return *Song().CellAt(1, 1)->Beat(n); }
    cNote& Note(int beat, int string) { return *Beat(beat).Note(string); }
    void Cursor(int beat, int string)
    {
        Song().Cursor.StringNo = string;
        Song().PlaceCursor(1, 1, beat);
    }
    int Snapshots() const { return UndoHistory->Count(); }

    // The dialog the handler was given, as its window class.
    template <class T>
    static T& As(QDialog& dialog)
    {
        T* typed = dynamic_cast<T*>(&dialog);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

private:
    std::unique_ptr<cConfig> savedConfig_;
    std::unique_ptr<MidiGuard> midiGuard_;
    QStringList savedLines_;
    QStringList savedTable_;
    bool savedShortcuts_ = false;
};

} // namespace effecttest
