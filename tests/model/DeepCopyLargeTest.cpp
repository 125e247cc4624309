// The deep copy of songs large enough to be copied by several threads: the copy must be the
// same as that of a small song, whatever the target held before.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestUtil.h"

using namespace modeltest;

namespace {

// Small generator with a fixed sequence.
class Rng {
public:
    explicit Rng(uint32_t seed) : state(seed) {}
    int Below(int n)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % uint32_t(n));
    }

private:
    uint32_t state;
};

// A song of tracks x bars cells with beatsPerCell beats each (from 1 536 cells on, a copy is
// shared among threads), with notes, note effects, every beat attachment, lyrics
// and markers spread over it.
std::unique_ptr<cPartition> BigSong(int tracks, int bars, int beatsPerCell, uint32_t seed)
{
    Rng rng(seed);
    auto song = std::make_unique<cPartition>();
    song->BulkBuild = true;
    for (int j = 0; j < tracks; ++j)
        song->InsertTrackAfter(song->LastTrack());
    for (int i = 0; i < bars; ++i)
        song->InsertBarAfter(song->LastBar());
    song->BulkBuild = false;
    song->ReindexBars();
    song->ReindexTracks();
    for (int j = 1; j <= tracks; ++j) {
        cPiste& t = *song->TrackAt(j);
        t.Name = QStringLiteral("T%1").arg(j);
        t.StringCount = 4 + j % 4;
    }
    for (int i = 1; i <= bars; ++i) {
        cMesure& bar = *song->BarAt(i);
        bar.Numerator = uint8_t(beatsPerCell);
        bar.Denominator = 8;
        bar.ComputeDuration();
        if (i % 50 == 1)
            song->CreateBarMarker(&bar)->Name = QStringLiteral("M%1").arg(i);
        for (int j = 1; j <= tracks; ++j) {
            cMesurePiste& cell = *song->CellAt(i, j);
            cell.DeleteAllBeats();
            for (int k = 0; k < beatsPerCell; ++k) {
                cAccord& beat = AppendBeat(cell, DurEighth);
                if (rng.Below(10) == 0) {
                    beat.Status = BeatRest;
                    continue;
                }
                for (int s = 1; s <= beat.NoteCount; ++s) {
                    if (rng.Below(2))
                        continue;
                    cNote& n = PutNote(beat, s, rng.Below(20), uint8_t(1 + rng.Below(3)));
                    n.Dynamic = uint8_t(1 + rng.Below(8));
                    if (rng.Below(8) == 0) {
                        cEffets_Note& e = n.EnsureEffects();
                        e.Vibrato = true;
                        if (rng.Below(3) == 0) {
                            e.Bend = std::make_unique<cEffet_Bend>();
                            e.Bend->Points = {{0, 0, 0}, {30, 50 + rng.Below(100), 1}, {60, 0, 0}};
                        }
                        if (rng.Below(3) == 0)
                            e.GraceNote = std::make_unique<cEffet_Appogiature>();
                    }
                }
                switch (rng.Below(40)) {
                case 0: beat.Texte = std::make_unique<cTexte>(); beat.Texte->SetText(QStringLiteral("t%1").arg(i)); break;
                case 1: beat.Diagramme = std::make_unique<cDiagramme>(); beat.Diagramme->Record.Name = QStringLiteral("C"); break;
                case 2: beat.Effets = std::make_unique<cEffets_Accord>(); beat.Effets->TremoloBar = MakeLegacyTremoloBar(50); break;
                case 3: beat.MixEvent = std::make_unique<cTableMixEvent>(); beat.MixEvent->Tempo = 90 + i % 50; break;
                case 4: beat.SetLyricsSyllable(1 + rng.Below(5), QStringLiteral("la")); break;
                default: break;
                }
            }
            cell.CheckDuration();
        }
    }
    song->RebuildMarkerList();
    return song;
}

// Drawing values and staff records on every beat, as the view leaves them.
void Draw(cPartition& song)
{
    for (int i = 1; i <= song.BarCount; ++i)
        for (int j = 1; j <= song.TrackCount; ++j)
            for (cAccord* b = song.CellAt(i, j)->FirstBeat; b; b = b->Next) {
                b->LayoutX = 10 * b->Number;
                b->PrintX = 1.5;
                b->StemDirection = 1;
                b->EnsureStaff().Count = 1;
            }
}

// A copy holds no drawing values and no staff records.
std::string WorkValueProblems(const cPartition& song)
{
    for (int i = 1; i <= song.BarCount; ++i)
        for (int j = 1; j <= song.TrackCount; ++j)
            for (const cAccord* b = song.CellAt(i, j)->FirstBeat; b; b = b->Next)
                if (b->LayoutX != 0 || b->PrintX != 0 || b->StemDirection != 0 || b->Staff)
                    return "bar " + std::to_string(i) + " track " + std::to_string(j) + " beat "
                        + std::to_string(b->Number) + " keeps drawing values";
    return std::string();
}

} // namespace

TEST(DeepCopyLarge, CopiesIntoNewAndReusedTargetsAlike)
{
    auto source = BigSong(6, 300, 12, 7);   // 1 800 cells, 21 600 beats
    ASSERT_EQ(GridProblems(*source), "");

    cPartition fresh;
    cPartition::CopySong(*source, fresh);
    EXPECT_EQ(GridProblems(fresh), "");
    EXPECT_EQ(SongDifference(*source, fresh), "");

    // Targets that held other songs: more tracks and bars, fewer, longer and shorter cells,
    // drawing values everywhere.
    struct Shape {
        int tracks, bars, beats;
    };
    for (const Shape& shape : {Shape{9, 350, 10}, Shape{3, 100, 20}, Shape{6, 300, 12}}) {
        SCOPED_TRACE(std::to_string(shape.tracks) + "x" + std::to_string(shape.bars));
        auto target = BigSong(shape.tracks, shape.bars, shape.beats, 99);
        Draw(*target);
        cPartition::CopySong(*source, *target);
        EXPECT_EQ(GridProblems(*target), "");
        EXPECT_EQ(SongDifference(*source, *target), "");
        EXPECT_EQ(SongDifference(fresh, *target), "");
        EXPECT_EQ(WorkValueProblems(*target), "");
    }
}

TEST(DeepCopyLarge, UndoRingKeepsEveryStateApart)
{
    // As the undo history does: each state copied into the oldest of a few snapshots, then
    // every snapshot compared with the state it was taken from.
    auto current = BigSong(5, 320, 12, 3);   // 1 600 cells
    std::vector<std::unique_ptr<cPartition>> states;
    std::vector<std::unique_ptr<cPartition>> ring;
    for (int k = 0; k < 3; ++k)
        ring.push_back(std::make_unique<cPartition>());
    for (int step = 0; step < 6; ++step) {
        // An edit: a note changed, a cell emptied, a bar added.
        cAccord& beat = *current->CellAt(1 + step * 30, 1 + step % 5)->FirstBeat;
        PutNote(beat, 1, step).EnsureEffects().LetRing = true;
        ClearCell(*current->CellAt(2 + step * 30, 1));
        current->ResetBarHeader(current->InsertBarAfter(current->BarAt(10)));
        cPartition& snapshot = *ring[std::size_t(step) % ring.size()];
        cPartition::CopySong(*current, snapshot);
        ASSERT_EQ(SongDifference(*current, snapshot), "") << "step " << step;
        states.push_back(std::make_unique<cPartition>());
        cPartition::CopySong(*current, *states.back());
    }
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const std::size_t step = states.size() - ring.size() + k;
        const cPartition& snapshot = *ring[step % ring.size()];
        EXPECT_EQ(GridProblems(snapshot), "");
        EXPECT_EQ(SongDifference(*states[step], snapshot), "") << "snapshot of step " << step;
    }

    // A snapshot shares nothing with the song it was taken from.
    cPartition& last = *ring[(states.size() - 1) % ring.size()];
    for (int i = 1; i <= current->BarCount; ++i)
        for (cAccord* b = current->CellAt(i, 2)->FirstBeat; b; b = b->Next) {
            for (int s = 1; s <= b->NoteCount; ++s)
                if (b->Note(s)->Effects)
                    b->Note(s)->Effects->Vibrato = !b->Note(s)->Effects->Vibrato;
            if (b->Texte)
                b->Texte->SetText(QStringLiteral("edited"));
        }
    EXPECT_EQ(SongDifference(*states.back(), last), "");
}
