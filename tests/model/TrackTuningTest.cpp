// Changes of a track's tuning, capo and string count.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/cPartition.h"

using namespace modeltest;

namespace {

struct TrackSong {
    std::unique_ptr<cPartition> song = std::make_unique<cPartition>();
    cPiste* track;
    TrackSong()
    {
        song->InitNewSong();
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
        track = song->FirstTrack;
    }
    cAccord& Beat(int bar, int n) { return *song->CellAt(bar, 1)->Beat(n); }
    // Stores the current settings as the previous ones, as the track dialog does.
    void KeepPrevious()
    {
        track->PrevStringCount = track->StringCount;
        track->PrevTuning = track->Tuning;
        track->PrevCapo = track->Capo;
        track->PrevBanjo = track->Banjo;
    }
    int Pitch(const cNote& n, int string) const { return track->Tuning[string - 1] + track->Capo + n.Fret; }
};

} // namespace

TEST(TuningChange, KeepsEveryPitchOnItsString)
{
    TrackSong t;
    cAccord& b = t.Beat(1, 1);
    PutNote(b, 1, 3);
    PutNote(b, 6, 5);
    PutNote(b, 3, 2, NoteTie);                      // ties are not refretted
    cAccord& rest = AppendBeat(*t.song->CellAt(1, 1));
    rest.Status = BeatRest;
    rest.Note(1)->Type = NoteNormal;                 // only normal beats are refretted
    rest.Note(1)->Fret = 9;
    const int high = t.Pitch(*b.Note(1), 1);
    const int low = t.Pitch(*b.Note(6), 6);
    t.KeepPrevious();
    t.track->Tuning[5] = 38;                         // drop D
    t.track->Tuning[0] = 62;                         // and D on top
    t.track->Capo = 2;
    t.track->ApplyTuningChange();
    EXPECT_EQ(t.Pitch(*b.Note(1), 1), high);
    EXPECT_EQ(t.Pitch(*b.Note(6), 6), low);
    EXPECT_EQ(b.Note(1)->Fret, 3);                   // +2 from the tuning, -2 from the capo
    EXPECT_EQ(b.Note(6)->Fret, 5);
    EXPECT_EQ(b.Note(3)->Fret, 2);
    EXPECT_EQ(rest.Note(1)->Fret, 9);
    EXPECT_EQ(b.NoteCount, 6);
}

TEST(TuningChange, APitchBelowEveryStringIsDroppedAndCounted)
{
    TrackSong t;
    cAccord& b = t.Beat(1, 1);
    PutNote(b, 6, 1);                                // F2, a semitone above the low E
    PutNote(b, 1, 0);
    t.KeepPrevious();
    t.track->Tuning[5] = 43;                         // the low string up to G2: F2 fits nowhere
    EXPECT_EQ(t.track->ApplyTuningChange(), 1);
    EXPECT_EQ(b.Note(6)->Type, NoteNone);
    EXPECT_EQ(b.Note(1)->Type, NoteNormal);
    EXPECT_EQ(t.Pitch(*b.Note(1), 1), 64);
    EXPECT_EQ(b.Status, BeatNormal);
}

TEST(StringCountChange, ARestStaysARestWhateverItsSlotsHold)
{
    // A rest read from a file may still hold notes in its slots; a retune to fewer strings
    // keeping the sound leaves it a rest, as it leaves a rest with the same strings.
    TrackSong t;
    PutNote(t.Beat(1, 1), 1, 3);
    cAccord& rest = t.Beat(2, 1);
    PutNote(rest, 2, 40);
    rest.Status = BeatRest;
    t.KeepPrevious();
    t.track->StringCount = 5;
    t.track->Tuning[5] = -1;
    EXPECT_EQ(t.track->ApplyTuningChange(), 0);
    EXPECT_EQ(rest.Status, BeatRest);
    EXPECT_EQ(rest.NoteCount, 5);
    EXPECT_EQ(t.Beat(1, 1).Status, BeatNormal);
}

TEST(StringCountChange, MovesNotesOfRemovedStringsToFreeOnes)
{
    TrackSong t;
    cAccord& moved = t.Beat(1, 1);
    PutNote(moved, 6, 7);                            // B2 on the low E string
    cAccord& blocked = AppendBeat(*t.song->CellAt(1, 1));
    PutNote(blocked, 6, 7);
    PutNote(blocked, 5, 0);                          // string 5 taken: goes to string 4
    cAccord& full = AppendBeat(*t.song->CellAt(1, 1));
    for (int s = 1; s <= 6; ++s)
        PutNote(full, s, 1);                         // no room at all: the note is lost
    cAccord& onlyLow = t.Beat(2, 1);
    PutNote(onlyLow, 6, 3, NoteTie);                 // the tie of the lost note: the beat becomes a rest
    t.KeepPrevious();
    t.track->StringCount = 5;
    t.track->Tuning[5] = -1;
    EXPECT_EQ(t.track->ApplyTuningChange(), 2);      // the lost note and the A2 or B2

    ASSERT_EQ(moved.NoteCount, 5);
    EXPECT_EQ(moved.Note(5)->Type, NoteNormal);
    EXPECT_EQ(moved.Note(5)->Fret, 2);               // 40 + 7 = 45 + 2
    // The moved B2 lands on string 4 at fret 253 (47 - 50 in 8 bits); the fingering then finds
    // that A2 and B2 both fit only on string 5 and keeps the cheaper one, B2 at fret 2 next
    // to the beat before.
    EXPECT_EQ(blocked.Note(5)->Type, NoteNormal);
    EXPECT_EQ(blocked.Note(5)->Fret, 2);
    EXPECT_EQ(blocked.Note(4)->Type, NoteNone);
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(full.Note(s)->Fret, 1);
    EXPECT_EQ(full.NoteCount, 5);
    EXPECT_EQ(onlyLow.Status, BeatRest);
    EXPECT_EQ(onlyLow.NoteCount, 5);
    EXPECT_EQ(GridProblems(*t.song), "");
    // Every beat of the track has five slots; those without notes are rests.
    for (cMesurePiste* c = t.track->FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            EXPECT_EQ(b->NoteCount, 5);
            bool any = false;
            for (int s = 1; s <= 5; ++s)
                any = any || b->Note(s)->Type != NoteNone;
            EXPECT_EQ(b->Status, any ? BeatNormal : BeatRest);
        }
}

TEST(StringCountChange, AddingStringsAddsClearedSlotsAndDropsEffectsOfEmptyBeats)
{
    TrackSong t;
    cAccord& b = t.Beat(1, 1);
    PutNote(b, 2, 4);
    cAccord& empty = t.Beat(2, 1);
    empty.Effets = std::make_unique<cEffets_Accord>();
    empty.Effets->FadeIn = true;
    t.track->StringCount = 7;
    t.track->SetStringCount(6);
    ASSERT_EQ(b.NoteCount, 7);
    EXPECT_EQ(b.Note(7)->Type, NoteNone);
    EXPECT_EQ(b.Note(7)->String, 7);
    EXPECT_EQ(b.Note(7)->Dynamic, 6);
    EXPECT_EQ(b.Note(7)->Ticks, b.Ticks);
    EXPECT_EQ(b.Note(2)->Fret, 4);
    EXPECT_EQ(b.Status, BeatNormal);
    EXPECT_EQ(empty.Status, BeatRest);
    EXPECT_FALSE(empty.Effets);

    // An unchanged count touches nothing.
    cAccord& other = AppendBeat(*t.song->CellAt(2, 1));
    t.track->SetStringCount(7);
    EXPECT_EQ(other.Status, BeatEmpty);
}
