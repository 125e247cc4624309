/*
 * Gives each chord dialog test a fresh song, undo history and configuration, with English
 * messages, and restores the globals it replaced in TearDown. SetUp builds bar 1 of the song's
 * single cell: beat 1 holds the notes of x-3-2-0-1-0, beat 2 is a rest and beat 3 is empty, with
 * the cursor on beat 1. The chord dialog is routed to a handler that shows it, runs the test's
 * `play` callback and closes it with that callback's result, so no modal loop blocks the test. The
 * Press, Move, Release, Click and Type helpers send synthetic input straight to a widget.
 */
#pragma once
// Fixture of the chord dialog tests: a new song (one six-string track in standard tuning) with
// its undo history, settings and the English language of one test, the fingering file in a
// temporary folder, and the chord dialog run by a handler instead of its modal loop.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cPartition_Effects.h"
#include "model/cUndoRedo.h"
#include "render/ChordDiagramPainter.h"
#include "settings/ChordLibrary.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#include "tests/model/ModelTestUtil.h"
#include "tools/ChordCommandLine.h"
#include "tools/ChordDialogState.h"
#include "tools/ChordFingering.h"
#include "tools/TFDiagramme.h"

namespace chordtest {

inline void Press(QWidget* w, int x, int y)
{
    const QPointF at(x, y);
    // Coordinates are widget-local; the global position is derived with mapToGlobal so handlers
    // that read either position agree.
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Move(QWidget* w, int x, int y)
{
    const QPointF at(x, y);
    // No button changes, but the left button is reported as held, so the widget sees a drag.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Release(QWidget* w, int x, int y)
{
    const QPointF at(x, y);
    // The released button is the left one, and no button is still down afterwards.
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Click(QWidget* w, int x, int y)
{
    Press(w, x, y);
    Release(w, x, y);
}
inline void Type(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        // Key code 0 with only the text set, so the receiver works from the typed character and
        // not from a key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Frets (lowest string first) of a record.
inline QString FretsOf(const TDiagramme& d, int strings = 6)
{
    return DiagramText(d.Frets, strings);
}

class ChordDialogTest : public ::testing::Test {
protected:
    // What the handler does with the shown dialog; it returns the dialog's result.
    std::function<int(TFDiagramme&)> play;
    // Counts the calls to the handler, which lets a test check whether the dialog was opened at
    // all.
    int dialogsShown = 0;
    // Holds the fingering file; the folder is removed when the fixture is destroyed.
    QTemporaryDir dir;

    void SetUp() override
    {
        // The global configuration is moved aside and restored in TearDown so that no setting
        // leaks between tests.
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->DefaultDynamic = 6;
        Config->EcouterDiagramme = false;
        Config->DiagSimpleMoyenTout = 1;
        Config->AddDiag = true;
        Config->ShowDiagFingering = true;
        Config->AlwaysAddBass = false;
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedShortcuts_ = AutoShortcutsEnabled;
        LoadLanguage(QStringLiteral("English"));
        // The message table is rebuilt after the English language is loaded, so message lookups
        // use English text.
        BuildMessageTable();
        SkipBeatPreview = false;
        // A failed assertion in SetUp stops the test before the fingering path or the song is set.
        ASSERT_TRUE(dir.isValid());
        SetFingeringFilePath(dir.path() + QStringLiteral("/Fingering.dat"));
        ClearChordLibrary();

        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        CurrentSong->Tempo = 120;
        UsedChords.clear();
        PrintChords.clear();
        UndoHistory = std::make_unique<cUndoRedo>();
        // Records the new song as the starting undo snapshot.
        UndoHistory->PushSnapshot(true);

        // Bar 1: a quarter holding x-3-2-0-1-0, a quarter rest, a half left empty.
        cMesurePiste& cell = *Song().CellAt(1, 1);
        cell.DeleteAllBeats();
        // All three beats start as rests so CheckDuration can validate the bar before beat 3 is
        // made empty and beat 1 gets its notes.
        for (int8_t d : {DurQuarter, DurQuarter, DurHalf})
            modeltest::AppendBeat(cell, d).Status = BeatRest;
        cell.CheckDuration();
        Beat(3).Status = BeatEmpty;
        // Frets are indexed by string 1 to 6; -1 leaves string 6 without a note, which gives
        // x-3-2-0-1-0.
        const int frets[6] = {0, 1, 0, 2, 3, -1};
        for (int s = 1; s <= 6; ++s) {
            if (frets[s - 1] < 0)
                continue;
            Note(1, s).Type = NoteNormal;
            Note(1, s).Fret = uint8_t(frets[s - 1]);
            Note(1, s).Dynamic = 6;
        }
        Beat(1).Status = BeatNormal;
        Cursor(1);

        InstallChordDialogWindow();
        SetChordDialogHandler([this](TFDiagramme& dialog) {
            ++dialogsShown;
            dialog.show();
            QApplication::processEvents();
            // Without a play callback the dialog is rejected.
            const int result = play ? play(dialog) : QDialog::Rejected;
            // Closes the dialog with the same result if the callback left it open, so every shown
            // dialog is closed before the handler returns.
            if (dialog.isVisible())
                dialog.done(result);
            return result;
        });
    }

    void TearDown() override
    {
        // The handler captures this fixture, so it is cleared before the fixture's state is torn
        // down.
        SetChordDialogHandler(nullptr);
        InstallChordDialog(nullptr);
        SetFingeringFilePath(QString());
        ClearChordLibrary();
        UsedChords.clear();
        PrintChords.clear();
        UndoHistory.reset();
        CurrentSong.reset();
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        AutoShortcutsEnabled = savedShortcuts_;
        Config = std::move(savedConfig_);
        // Resets the shared search and selection counters that dialog tests may have changed.
        DiagramSearchCount = SelectedSolution = HighlightedSolution = 0;
    }

    cPartition& Song() { return *CurrentSong; }
    cAccord& Beat(int n) { return *Song().CellAt(1, 1)->Beat(n); }
    cNote& Note(int beat, int string) { return *Beat(beat).Note(string); }
    void Cursor(int beat)
    {
        Song().Cursor.StringNo = 1;
        Song().PlaceCursor(1, 1, beat);
    }

    // The frets of a beat's normal notes, lowest string first.
    QString BeatFrets(int beat)
    {
        // The seventh slot stays -1, and any string whose note is not normal also stays -1, so it
        // prints as "x".
        DiagramFrets f{-1, -1, -1, -1, -1, -1, -1};
        for (int s = 1; s <= 6; ++s) {
            if (Note(beat, s).Type == NoteNormal)
                f[size_t(s - 1)] = Note(beat, s).Fret;
        }
        return DiagramText(f, 6);
    }

private:
    std::unique_ptr<cConfig> savedConfig_;
    QStringList savedLines_;
    QStringList savedTable_;
    bool savedShortcuts_ = false;
};

// A point of the diagram editor that hits a string and a row (0 above the grid).
inline QPoint EditorPoint(int string, int row, int strings = 6)
{
    DiagramEditorGeometry g;
    g.Strings = strings;
    // The point lies R(4) to the left of the string's line. Row 1 sits at T() plus R(10), and each
    // further row is one S() lower, so row 0 is one S() above row 1.
    return QPoint(g.StringX(string) - g.R(4), g.T() + g.R(10) + (row - 1) * g.S());
}

} // namespace chordtest
