// The main window's MIDI file actions: the export's proposed name, folder, overwrite question
// and file, and the import window opened once, with its caption, or released when no list can
// be read.
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../midi/MidiImportTestUtil.h"
#include "app/FileActions.h"
#include "app/MidiFileActions.h"
#include "midi/TFMIDIImport.h"
#include "model/Globals.h"

using namespace importtest;

namespace {

// Stands in for the file dialogs. It records each save dialog's name, folder and proposed name,
// and answers with answer. An empty answer means cancelled and makes the call return false.
class FakeHost : public FileActionHost {
public:
    QString answer;   // the path chosen, empty to cancel
    struct Shown {
        QString dialog, folder, proposed;
    };
    std::vector<Shown> shown;

    bool RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed, QString& chosen) override
    {
        shown.push_back({dialog, folder, proposed});
        chosen = answer;
        return !answer.isEmpty();
    }
    bool RunOpenDialog(QString& chosen) override
    {
        chosen = answer;
        return !answer.isEmpty();
    }
};

// Swaps a new, initialised song and the test's MIDI engine into the globals CurrentSong and
// MidiEngine for one scope. The destructor puts back what was there before.
struct ActionRig {
    ActionRig()
    {
        previousSong = std::move(CurrentSong);
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        previousEngine = std::move(MidiEngine);
        MidiEngine = std::move(engine.engine);
    }
    ~ActionRig()
    {
        // The engine goes back into its rig before the previous one is restored, so EngineRig
        // still owns it when it is destroyed.
        engine.engine = std::move(MidiEngine);
        MidiEngine = std::move(previousEngine);
        CurrentSong = std::move(previousSong);
    }

    EngineRig engine;
    EnglishTexts english;
    std::unique_ptr<cPartition> previousSong;
    std::unique_ptr<cMidi> previousEngine;
    QTemporaryDir dir;
    FakeHost host;
};

TEST(MidiFileActions, ExportProposesTheSongsNameAndAsksBeforeOverwriting)
{
    struct Case {
        const char* what;
        QString fileName, title;
        QString proposed;
        bool inSongFolder;
    };
    // A stored name leading out of the song's folder proposes only its last part there, its case
    // kept.
    const Case cases[] = {
        {"named song", QStringLiteral("Tune.lb4"), QStringLiteral("Title"), QStringLiteral("Tune.mid"), true},
        {"stored name with a folder", QStringLiteral("../../Up/Mixed Case.LB4"), QStringLiteral("Title"),
         QStringLiteral("Mixed Case.mid"), true},
        {"stored name in the parent folder", QStringLiteral("../Tune.lb4"), QString(), QStringLiteral("Tune.mid"),
         true},
        {"untitled with a title", QString(), QStringLiteral("A/B: C?"), QStringLiteral("A_B_ C_.mid"), false},
        {"untitled without a title", QString(), QString(), QString(), false},
    };
    // A fresh rig for each case. The untitled case shows that "/", ":" and "?" in the title become
    // "_", so "A/B: C?" turns into "A_B_ C_". Without a name or a title, nothing is proposed.
    for (const Case& c : cases) {
        ActionRig rig;
        CurrentSong->FileName = c.fileName;
        // The path keeps only the file's base name inside the temporary folder, so the song's
        // folder is rig.dir whatever folders FileName names.
        CurrentSong->Path = c.fileName.isEmpty() ? QString() : rig.dir.filePath(QFileInfo(c.fileName).fileName());
        CurrentSong->Informations->Title = c.title;
        MessageBoxScript boxes;
        // The empty answer cancels, yet the dialog's arguments are recorded first.
        EXPECT_FALSE(MidiFileActions::ExportMidi(rig.host)) << c.what;   // cancelled
        ASSERT_EQ(rig.host.shown.size(), 1u) << c.what;
        EXPECT_EQ(rig.host.shown[0].dialog, QStringLiteral("SaveDialog_MIDI")) << c.what;
        EXPECT_EQ(rig.host.shown[0].proposed, c.proposed) << c.what;
        // A saved song proposes its own folder as an absolute path, while an untitled one proposes
        // no folder.
        EXPECT_EQ(rig.host.shown[0].folder, c.inSongFolder ? QFileInfo(rig.dir.path()).absoluteFilePath() : QString())
            << c.what;
    }

    ActionRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("out.mid"));
    rig.host.answer = path;
    {
        MessageBoxScript boxes;
        EXPECT_TRUE(MidiFileActions::ExportMidi(rig.host));
        // Exporting to a new path asks nothing.
        EXPECT_TRUE(boxes.Shown().empty());
    }
    SmfFile file;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    // The written bytes must parse as a standard MIDI file. The new song gives two tracks.
    ASSERT_EQ(ReadSmf(written, file), SmfError::None);
    EXPECT_EQ(file.TrackCount(), 2);

    // Over an existing file: No leaves it, Yes replaces it.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // The script answers the overwrite question. With No, the export reports false and the old
        // bytes stay in place.
        MessageBoxScript boxes({MR_No});
        EXPECT_FALSE(MidiFileActions::ExportMidi(rig.host));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Warning"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_TRUE(MidiFileActions::ExportMidi(rig.host));
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        // With Yes, the file is replaced by exactly the bytes of the first export.
        EXPECT_EQ(again.readAll(), written);
    }
}

TEST(MidiFileActions, ImportWindowOpensOnceWithItsCaption)
{
    ActionRig rig;
    FileBuilder b(1, 480, 3);
    // Two named tracks with one note each, so the import window's track list holds two entries.
    b.Name(1, QStringLiteral("Lead")).Note(1, 1, 0, 480, 60).Name(2, QStringLiteral("Bass")).Note(2, 2, 0, 480, 40);
    MidiFixture good(b.Build(), QStringLiteral("two.mid"));
    MidiFixture bad(QByteArray("not a MIDI file"), QStringLiteral("bad.mid"));

    QPointer<QWidget> window;
    int asked = 0;
    MessageBoxScript boxes;
    // Each opener call is counted. An empty path cancels without opening a window.
    MidiFileActions::ImportMidi(window, [&] { ++asked; return QString(); });   // cancelled
    EXPECT_FALSE(window);
    // A file that cannot be read shows one message box and leaves no window behind.
    MidiFileActions::ImportMidi(window, [&] { ++asked; return bad.Path(); });   // unreadable
    EXPECT_FALSE(window);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    MidiFileActions::ImportMidi(window, [&] { ++asked; return good.Path(); });
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import a MIDI File - ") + good.Path());
    EXPECT_TRUE(window->isVisible());
    auto* w = qobject_cast<TFMIDIImport*>(window.data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ListePistes->count(), 2);
    // With the window already open, ImportMidi does not call the opener, so the count stays at
    // three after four calls.
    MidiFileActions::ImportMidi(window, [&] { ++asked; return good.Path(); });   // already open: nothing
    EXPECT_EQ(asked, 3);
    window->close();
    // Flushing the deferred deletions shows that closing destroys the window, which clears the
    // QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

} // namespace
