/*
 * A modal dialog for editing one track's properties. The constructor builds the widgets; Preset
 * fills them from TNewTrackValues and Read writes them back. On first show, FormActivate saves the
 * song tempo, hides the string widgets for percussion and loads the preset list for StringCount.
 * Tuning (indexed from string 1) and StringCount are the shared state: the step buttons, the
 * preset list, the string-count list and the library buttons change them, then redraw the note
 * fields and reselect the preset that matches. Listening sets the tempo to 120 and replays strings
 * on TimerEcouter; done restores the tempo and stops playback.
 */
#include "app/TFPisteProprietes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/TFNewTuning.h"
#include "app/TFPisteProprietesBat.h"
#include "midi/cMidi.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"
#include "settings/TuningPresets.h"

using namespace TrackTuningInput;

namespace {

// The preset list's rows: the name at the left, the strings' note names at the right.
class PresetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The number of strings whose note names each row shows. FillTuningPresets sets it to the
    // dialog's StringCount each time the list is reloaded, so the drawn notes match the loaded
    // table.
    int StringCount = 6;

    // The base class draws the row as usual (the preset name), then the note names are drawn over
    // it, right-aligned in the same row rectangle.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int i = index.row();
        // Rows outside the preset table keep only what the base class drew.
        if (i < 0 || i >= TuningPresetCount)
            return;
        // Slot 0 stays 0, because strings are indexed from 1 and only slots 1 to 7 are copied.
        Tuning pitches{};
        for (int s = 1; s <= 7; ++s)
            pitches[std::size_t(s)] = TuningPresets[std::size_t(i)].Pitches[std::size_t(s)];
        // save and restore keep the pen change from reaching the items painted after this one.
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : option.palette.text().color());
        // The rectangle loses 2 pixels on the right, so the notes do not touch the edge of the
        // popup.
        painter->drawText(option.rect.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                          PresetNotesText(pitches, StringCount));
        painter->restore();
    }
};

} // namespace

// Sets the global TrackDialogOpen flag, which the destructor clears again.
TFPisteProprietes::TFPisteProprietes(cPartition& song, QWidget* parent) : QDialog(parent), song_(song)
{
    TrackDialogOpen = true;
    IsNewTrack = false;
    ChangesEnabled = true;
    setObjectName(QStringLiteral("TFPisteProprietes"));
    setWindowTitle(QStringLiteral("Properties of the track"));
    setModal(true);
    // English defaults. ApplyLanguage replaces all five when the DLG400 language section is found.
    Messages = {QStringLiteral("Please select the tuning to delete."),
                QStringLiteral("Do you want to delete the tuning %s from the library?"),
                QStringLiteral("This tuning is already in the library."),
                QStringLiteral("Please give the tuning a name."),
                QStringLiteral("A tuning with this name already exists.")};

    // 300 ms, then 200 ms, 150 ms after the tenth repeat, the step doubled at the thirtieth.
    tuningRepeat_ = std::make_unique<SpinRepeater>(tuningTimer_, SpinRepeatProfile{300, 200, 150, 11, 30, 2},
                                                   [this](int step, bool) { TuningClick(TuningRow, step); });

    auto* main = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    Lab_Nom = new QLabel(QStringLiteral("Name :"), this);
    Lab_Nom->setObjectName(QStringLiteral("Lab_Nom"));
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("Name"));
    Name->setMinimumWidth(220);
    Lab_Nom->setBuddy(Name);
    Lab_Couleur = new QLabel(QStringLiteral("Color :"), this);
    Lab_Couleur->setObjectName(QStringLiteral("Lab_Couleur"));
    Couleur = new TColourComboBox(this);
    Couleur->setObjectName(QStringLiteral("Couleur"));
    // A colour pick is written into the edited track at once through CouleurChange, not at OK.
    connect(Couleur, &TColourComboBox::ColourChanged, this, [this](uint32_t c) { CouleurChange(c); });
    Lab_NbCordes = new QLabel(QStringLiteral("Number of strings :"), this);
    Lab_NbCordes->setObjectName(QStringLiteral("Lab_NbCordes"));
    NbCordes = new QComboBox(this);
    NbCordes->setObjectName(QStringLiteral("NbCordes"));
    NbCordes->addItems({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
    // StringCountChanged does nothing while ChangesEnabled is false. ShowStringCount also blocks
    // this combo's signals when it rebuilds the list.
    connect(NbCordes, &QComboBox::currentIndexChanged, this, [this] { StringCountChanged(); });
    Lab_Modele = new QLabel(QStringLiteral("Tuning library :"), this);
    Lab_Modele->setObjectName(QStringLiteral("Lab_Modele"));
    ModeleList = new QComboBox(this);
    ModeleList->setObjectName(QStringLiteral("ModeleList"));
    ModeleList->setMaxVisibleItems(12);
    ModeleList->setMinimumWidth(260);
    // The delegate's parent is ModeleList, so Qt deletes it together with the combo.
    ModeleList->setItemDelegate(new PresetDelegate(ModeleList));
    // activated fires only on a user's choice. The programmatic selections made by SelectPreset
    // therefore never copy a preset's pitches into Tuning.
    connect(ModeleList, &QComboBox::activated, this, [this] { TuningPresetChanged(); });
    Add_Lib = new QToolButton(this);
    Add_Lib->setObjectName(QStringLiteral("Add_Lib"));
    Add_Lib->setText(QStringLiteral("+"));
    Add_Lib->setToolTip(QStringLiteral("Add this tuning to the library"));
    Suppr_Lib = new QToolButton(this);
    Suppr_Lib->setObjectName(QStringLiteral("Suppr_Lib"));
    Suppr_Lib->setText(QStringLiteral("-"));
    Suppr_Lib->setToolTip(QStringLiteral("Delete the selected tuning from the library"));
    connect(Add_Lib, &QToolButton::clicked, this, [this] { Add_LibClick(); });
    connect(Suppr_Lib, &QToolButton::clicked, this, [this] { Suppr_LibClick(); });
    top->addWidget(Lab_Nom, 0, 0);
    top->addWidget(Name, 0, 1, 1, 3);
    top->addWidget(Lab_Couleur, 1, 0);
    top->addWidget(Couleur, 1, 1, 1, 3);
    top->addWidget(Lab_NbCordes, 2, 0);
    top->addWidget(NbCordes, 2, 1);
    top->addWidget(Lab_Modele, 3, 0);
    auto* lib = new QHBoxLayout;
    lib->addWidget(ModeleList, 1);
    lib->addWidget(Add_Lib);
    lib->addWidget(Suppr_Lib);
    top->addLayout(lib, 3, 1, 1, 3);
    main->addLayout(top);

    GroupBox_Accordage = new QGroupBox(QStringLiteral(" Tuning "), this);
    GroupBox_Accordage->setObjectName(QStringLiteral("GroupBox_Accordage"));
    auto* rows = new QGridLayout(GroupBox_Accordage);
    // One row of widgets per slot, numbered 1..Rows in the handlers. RowString decides which
    // string, if any, a row shows for the current StringCount.
    for (int r = 0; r < Rows; ++r) {
        const QString n = QString::number(r + 1);
        NoteCorde[r] = new QLineEdit(GroupBox_Accordage);
        NoteCorde[r]->setObjectName(QStringLiteral("NoteCorde") + n);
        NoteCorde[r]->setMaxLength(3);
        // Read-only: the note changes only through the step buttons and the keys that eventFilter
        // handles.
        NoteCorde[r]->setReadOnly(true);
        NoteCorde[r]->setFixedWidth(44);
        QVBoxLayout* spin = MakeSpinButtons(GroupBox_Accordage, BT_CUp[r], BT_CDown[r],
                                            QStringLiteral("BT_C") + n + QStringLiteral("Up"),
                                            QStringLiteral("BT_C") + n + QStringLiteral("Down"));
        Ecouter[r] = new QToolButton(GroupBox_Accordage);
        Ecouter[r]->setObjectName(QStringLiteral("Ecouter") + n);
        Ecouter[r]->setText(QStringLiteral("\u266A"));
        // Checked means this row is being replayed on TimerEcouter. ListenClicked keeps at most
        // this row or EcouterTout checked.
        Ecouter[r]->setCheckable(true);
        Ecouter[r]->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(NoteCorde[r], r, 0);
        rows->addLayout(spin, r, 1);
        rows->addWidget(Ecouter[r], r, 2);
        // A press steps once and, held, repeats on the tuning buttons' own schedule.
        connect(BT_CUp[r], &QToolButton::pressed, this, [this, r] {
            // TuningRow must be set before Press, because the repeater's callback steps TuningRow,
            // not r.
            TuningRow = r + 1;
            tuningRepeat_->Press(+1);
        });
        connect(BT_CDown[r], &QToolButton::pressed, this, [this, r] {
            TuningRow = r + 1;
            tuningRepeat_->Press(-1);
        });
        // Either button's release ends the repeat started by its press.
        for (QToolButton* b : {BT_CUp[r], BT_CDown[r]})
            connect(b, &QToolButton::released, this, [this] { tuningRepeat_->Release(); });
        // The 1-based row goes to ListenClicked, where row 0 is reserved for EcouterTout.
        connect(Ecouter[r], &QToolButton::clicked, this, [this, r] { ListenClicked(r + 1); });
        // The dialog filters the key presses of each note field; see eventFilter.
        NoteCorde[r]->installEventFilter(this);
    }
    // These are connected to clicked rather than pressed, so shifting all strings does not
    // auto-repeat.
    QVBoxLayout* all = MakeSpinButtons(GroupBox_Accordage, ToutUp, ToutDown, QStringLiteral("ToutUp"),
                                       QStringLiteral("ToutDown"));
    EcouterTout = new QToolButton(GroupBox_Accordage);
    EcouterTout->setObjectName(QStringLiteral("EcouterTout"));
    EcouterTout->setText(QStringLiteral("\u266B"));
    EcouterTout->setCheckable(true);
    EcouterTout->setFocusPolicy(Qt::NoFocus);
    rows->addLayout(all, Rows, 1);
    rows->addWidget(EcouterTout, Rows, 2);
    connect(ToutUp, &QToolButton::clicked, this, [this] { AllStringsClick(+1); });
    connect(ToutDown, &QToolButton::clicked, this, [this] { AllStringsClick(-1); });
    // Row 0 plays every string.
    connect(EcouterTout, &QToolButton::clicked, this, [this] { ListenClicked(0); });

    auto* side = new QGridLayout;
    Lab_NbFrets = new QLabel(QStringLiteral("Number of frets :"), this);
    Lab_NbFrets->setObjectName(QStringLiteral("Lab_NbFrets"));
    NbFrets = new QLineEdit(this);
    NbFrets->setObjectName(QStringLiteral("NbFrets"));
    NbFrets->setMaxLength(2);
    NbFrets->setReadOnly(true);
    NbFrets->setFixedWidth(36);
    auto* fretRow = new QHBoxLayout;
    fretRow->addWidget(NbFrets);
    AddSpinButtons(this, fretRow, BT_FretUp, BT_FretDown, "BT_FretUp", "BT_FretDown");
    Lab_Capo = new QLabel(QStringLiteral("Capo"), this);
    Lab_Capo->setObjectName(QStringLiteral("Lab_Capo"));
    Capo = new QLineEdit(this);
    Capo->setObjectName(QStringLiteral("Capo"));
    Capo->setMaxLength(2);
    Capo->setReadOnly(true);
    Capo->setFixedWidth(36);
    auto* capoRow = new QHBoxLayout;
    capoRow->addWidget(Capo);
    AddSpinButtons(this, capoRow, BT_CapoUp, BT_CapoDown, "BT_CapoUp", "BT_CapoDown");
    // The line edits are read-only, so these spin fields are the only way to change the fret count
    // and the capo.
    fretSpin_ = std::make_unique<TSpinField>(NbFrets, BT_FretUp, BT_FretDown, SpinRepeatProfile::Standard(), FretStep,
                                             FretStep);
    capoSpin_ = std::make_unique<TSpinField>(Capo, BT_CapoUp, BT_CapoDown, SpinRepeatProfile::Standard(), CapoStep,
                                             CapoStep);
    DouzeStrings = new QCheckBox(QStringLiteral("12 strings"), this);
    DouzeStrings->setObjectName(QStringLiteral("DouzeStrings"));
    Banjo5Cordes = new QCheckBox(QStringLiteral("Banjo 5th string specifity"), this);
    Banjo5Cordes->setObjectName(QStringLiteral("Banjo5Cordes"));
    side->addWidget(Lab_NbFrets, 0, 0);
    side->addLayout(fretRow, 0, 1);
    side->addWidget(Lab_Capo, 1, 0);
    side->addLayout(capoRow, 1, 1);
    side->addWidget(DouzeStrings, 2, 0, 1, 2);
    side->addWidget(Banjo5Cordes, 3, 0, 1, 2);
    // The stretch row keeps the side widgets packed at the top.
    side->setRowStretch(4, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(GroupBox_Accordage);
    middle->addLayout(side);
    main->addLayout(middle);

    AddHelpOkCancelRow(this, main, HelpContext, BT_Aide, BT_OK, BT_Annuler);
    // With a fixed-size constraint, hiding the percussion widgets or string rows shrinks the
    // dialog to fit.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Each tick replays the listened row's string, or every string (0) when ListenRow is 0.
    // ListenClicked sets the interval.
    connect(&TimerEcouter, &QTimer::timeout, this, [this] {
        const int string = ListenRow > 0 ? RowString(ListenRow, StringCount) : 0;
        PlayStrings(string);
    });
    // The default player sounds through the cursor's track, not EditedTrack. It returns silently
    // if there is no engine, no cursor track or no queue. The open-string events for Tuning,
    // StringCount, the capo and the track's channel go into the port's first queue, which is
    // merged and flushed after the sync starts.
    StringPlayer = [this](int string) {
        cMidi* engine = MidiEngine.get();
        const cPiste* track = song_.CursorTrack();
        if (!engine || !track)
            return;
        // A port stored outside 1..PortCount is pulled into that range before Port is asked for
        // it.
        const int port = std::clamp<int>(track->Port, 1, cMidi::PortCount);
        engine->InitChannels(song_, true);
        cPile& out = engine->Port(port);
        out.BuildTrackQueues(song_, true);
        if (out.Queues.empty())
            return;
        cBasePile& queue = *out.Queues.front();
        // toInt gives 0 for text that is not a number, which means no capo.
        const int capo = Capo->text().toInt();
        for (const CurveListenEvent& e : ListenEvents(Tuning, StringCount, capo, string, track->Channel))
            queue.AddEvent(e.Status, e.Data1, e.Time, e.Data2);
        out.MergeQueues();
        engine->Library().StartSync(engine->Sync);
        out.FlushAll();
        engine->SetPlaying(false);
    };
    // This runs last, because ApplyLanguage touches nearly every widget created above.
    ApplyLanguage();
}

TFPisteProprietes::~TFPisteProprietes()
{
    TrackDialogOpen = false;
}

void TFPisteProprietes::ApplyLanguage()
{
    // The sections are nested: when a section is missing, it and every later section are skipped,
    // and the English texts stay.
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler, BT_Aide)) {
        const LanguageSection prop(QStringLiteral("DLG_PROP_000"));
        if (prop.found()) {
            Lab_Nom->setText(prop.text(7));
            Lab_Modele->setText(prop.text(10));
            Lab_NbCordes->setText(prop.text(11));
            GroupBox_Accordage->setTitle(prop.text(12));
            Lab_NbFrets->setText(prop.text(13));
            DouzeStrings->setText(prop.text(17));
            const LanguageSection info(QStringLiteral("DLG300_TRACK_INFO_000"));
            if (info.found()) {
                setWindowTitle(info.text(9));
                Lab_Couleur->setText(info.text(10));
                Banjo5Cordes->setText(info.text(11));
                const LanguageSection info4(QStringLiteral("DLG400_TRACK_INFO_000"));
                if (info4.found()) {
                    Add_Lib->setToolTip(info4.text(1));
                    Suppr_Lib->setToolTip(info4.text(2));
                    // Messages[0..4] take entries 3..7 of the section.
                    for (int m = 1; m <= 5; ++m)
                        Messages[std::size_t(m - 1)] = info4.text(2 + m);
                }
            }
        }
    }
    // The same used string goes to both calls, after the language texts are in place.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    // The title is trimmed and then padded with one space on each side, so a translated title
    // looks like the default " Tuning " and repeated calls add no spaces.
    GroupBox_Accordage->setTitle(QLatin1Char(' ') + GroupBox_Accordage->title().trimmed() + QLatin1Char(' '));
}

// With ChangesEnabled false, the NbCordes change that ShowStringCount could cause is ignored.
// values.Tuning is 0-based and Tuning is 1-based; Tuning[0] stays 0.
void TFPisteProprietes::Preset(const TNewTrackValues& values)
{
    ChangesEnabled = false;
    Name->setText(values.Name);
    // Song files may hold tracks of one to three strings: they keep their count until the user
    // chooses another one.
    StringCount = std::clamp<int>(values.StringCount, 1, Rows);
    Tuning.fill(0);
    for (int s = 1; s <= Rows; ++s)
        Tuning[std::size_t(s)] = values.Tuning[std::size_t(s - 1)];
    // Rebuilds the count list when needed, so a 1-to-3-string track gets its own entry.
    ShowStringCount();
    NbFrets->setText(QString::number(values.FretCount));
    Capo->setText(QString::number(values.Capo));
    DouzeStrings->setChecked(values.TwelveString);
    Banjo5Cordes->setChecked(values.Banjo);
    Couleur->SetSelected(values.Colour);
    ChangesEnabled = true;
}

void TFPisteProprietes::Read(TNewTrackValues& values) const
{
    values.Name = Name->text().left(cPiste::MaxNameLength);
    // The count shown in the list wins. Text that is not a number in 1..Rows, e.g. an empty list
    // giving 0, falls back to StringCount.
    const int shown = NbCordes->currentText().toInt();
    values.StringCount = shown >= 1 && shown <= Rows ? shown : StringCount;
    // Every sounding string has a pitch.
    TrackTuningInput::Tuning tuning = Tuning;
    // Read is const, so the missing pitches are filled in a copy, and the dialog's Tuning stays as
    // the user left it.
    FillMissingPitches(tuning, values.StringCount);
    for (int s = 1; s <= Rows; ++s)
        values.Tuning[std::size_t(s - 1)] = s <= values.StringCount ? tuning[std::size_t(s)] : -1;
    values.FretCount = NbFrets->text().toInt();
    values.Capo = Capo->text().toInt();
    values.TwelveString = DouzeStrings->isChecked();
    values.Banjo = Banjo5Cordes->isChecked();
    values.Colour = Couleur->Selected();
}

void TFPisteProprietes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing: a message box closing over the dialog does not start it again (the
    // tempo kept for the end of a listen would otherwise be the listening tempo).
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

// The tempo is saved before any listening sets it to 120. An edited track's own Percussion flag
// overrides IsPercussion. A negative key signature at the cursor's bar makes the note names use
// flats.
void TFPisteProprietes::FormActivate()
{
    SavedTempo = song_.Tempo;
    if (EditedTrack)
        IsPercussion = EditedTrack->Percussion;
    for (QWidget* w : std::initializer_list<QWidget*>{NbCordes, NbFrets, Capo, DouzeStrings, Banjo5Cordes})
        w->setVisible(!IsPercussion);
    const cMesure* bar = song_.BarAt(song_.Cursor.BarNo);
    flats_ = bar && bar->Key < 0;
    ChangesEnabled = false;
    ShowStringCount();
    FillTuningPresets();
    // FindTuningPreset's index may be out of the list's range; SelectPreset turns that into no
    // selection.
    SelectPreset(FindTuningPreset(Tuning, StringCount));
    ShowStringRows();
    ShowStringNotes();
    ChangesEnabled = true;
    // A new track shows the first preset as selected. SelectPreset blocks signals, so this does
    // not change Tuning.
    if (IsNewTrack)
        SelectPreset(0);
    Name->setFocus();
    Name->selectAll();
}

// In a note field, the step keys change the pitch, and any other key except Tab, Backtab, Return,
// Enter and Escape is swallowed.
bool TFPisteProprietes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int r = 0; r < Rows; ++r) {
            if (watched != NoteCorde[std::size_t(r)])
                continue;
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool keypad = key->modifiers() & Qt::KeypadModifier;
            if (key->key() == Qt::Key_Up || (keypad && key->key() == Qt::Key_Plus))
                TuningClick(r + 1, +1);
            else if (key->key() == Qt::Key_Down || (keypad && key->key() == Qt::Key_Minus))
                TuningClick(r + 1, -1);
            else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return
                     || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
                return QDialog::eventFilter(watched, event);   // focus moves, OK and Cancel work as anywhere
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFPisteProprietes::SelectPreset(int index)
{
    const QSignalBlocker block(ModeleList);
    // An index at or past the count becomes -1 (no selection). The blocker keeps index-change
    // handlers from running.
    ModeleList->setCurrentIndex(index < ModeleList->count() ? index : -1);
}

// e.g. with StringCount 2 and Rows at 7, the items are 2, 4, 5, 6, 7; with 5 they are 4..7. The
// list is rebuilt only when the items differ.
void TFPisteProprietes::ShowStringCount()
{
    // The list offers 4 to 7 strings, and before them the count of a track with fewer.
    QStringList items;
    if (StringCount < 4)
        items << QString::number(StringCount);
    for (int n = 4; n <= Rows; ++n)
        items << QString::number(n);
    QStringList current;
    for (int i = 0; i < NbCordes->count(); ++i)
        current << NbCordes->itemText(i);
    const QSignalBlocker block(NbCordes);
    if (current != items) {
        NbCordes->clear();
        NbCordes->addItems(items);
    }
    // If the count is not among the items, findText gives -1 and nothing is shown selected.
    NbCordes->setCurrentIndex(NbCordes->findText(QString::number(StringCount)));
}

// Rows without a string are hidden. A hidden row's listen button is unchecked first, so no
// invisible row stays checked.
void TFPisteProprietes::ShowStringRows()
{
    for (int r = 1; r <= Rows; ++r) {
        const bool shown = RowString(r, StringCount) >= 1;
        NoteCorde[r - 1]->setVisible(shown);
        BT_CUp[r - 1]->setVisible(shown);
        BT_CDown[r - 1]->setVisible(shown);
        if (!shown)
            Ecouter[r - 1]->setChecked(false);
        Ecouter[r - 1]->setVisible(shown);
    }
}

// The strings fill the last rows: string s goes to index s + Rows - StringCount - 1. E.g. with
// Rows 7 and 6 strings, string 1 is in index 1 and string 6 in index 6, and index 0 stays empty.
void TFPisteProprietes::ShowStringNotes()
{
    for (int s = 1; s <= StringCount; ++s)
        NoteCorde[std::size_t(s + Rows - StringCount - 1)]->setText(NoteName(Tuning[std::size_t(s)], true, flats_));
    // The options are only enabled or disabled here; their checked state is not touched.
    DouzeStrings->setEnabled(StringCount == 6);
    Banjo5Cordes->setEnabled(StringCount == 5);
}

// Rows that map to no string are ignored. After the step, the preset selection follows the tuning:
// another matching preset, or none.
void TFPisteProprietes::TuningClick(int row, int step)
{
    const int string = RowString(row, StringCount);
    if (string < 1)
        return;
    TuningRow = row;
    Tuning[std::size_t(string)] = StepPitch(Tuning[std::size_t(string)], step);
    ShowStringNotes();
    SelectPreset(FindTuningPreset(Tuning, StringCount));
}

void TFPisteProprietes::AllStringsClick(int step)
{
    // Each visible row is stepped through TuningClick, so the preset is looked up again after
    // every string.
    for (int r = 1; r <= Rows; ++r)
        if (RowString(r, StringCount) >= 1)
            TuningClick(r, step);
}

// LoadTuningPresets fills the shared TuningPresets table for this count. The delegate gets the
// same count before the list is refilled with signals blocked.
void TFPisteProprietes::FillTuningPresets()
{
    LoadTuningPresets(StringCount);
    if (auto* delegate = dynamic_cast<PresetDelegate*>(ModeleList->itemDelegate()))
        delegate->StringCount = StringCount;
    const QSignalBlocker block(ModeleList);
    ModeleList->clear();
    for (int i = 0; i < TuningPresetCount; ++i)
        ModeleList->addItem(TuningPresets[std::size_t(i)].Name);
}

// Only strings 1..StringCount are copied; higher slots keep their old pitches. The banjo option
// follows the preset's name, and the 12-string option is cleared unless there are 6 strings.
void TFPisteProprietes::TuningPresetChanged()
{
    const int i = ModeleList->currentIndex();
    if (i < 0 || i >= TuningPresetCount)
        return;
    for (int s = 1; s <= StringCount; ++s)
        Tuning[std::size_t(s)] = TuningPresets[std::size_t(i)].Pitches[std::size_t(s)];
    ShowStringNotes();
    ShowStringRows();
    Banjo5Cordes->setChecked(IsBanjoPreset(TuningPresets[std::size_t(i)].Name));
    if (StringCount != 6)
        DouzeStrings->setChecked(false);
    ShowStringNotes();
}

// The order matters. The count's colour goes into the edited track at once, and the options are
// cleared. The presets are reloaded, and the first one is selected and applied. With no presets
// for the count, TuningPresetChanged returns at once and the filled-in pitches remain.
void TFPisteProprietes::StringCountChanged()
{
    if (!ChangesEnabled)
        return;
    const int chosen = NbCordes->currentText().toInt();
    if (chosen < 1 || chosen > Rows)
        return;
    StringCount = chosen;
    DouzeStrings->setEnabled(StringCount == 6);
    Banjo5Cordes->setEnabled(StringCount == 5);
    if (!DouzeStrings->isEnabled())
        DouzeStrings->setChecked(false);
    if (!Banjo5Cordes->isEnabled())
        Banjo5Cordes->setChecked(false);
    const uint32_t colour = StringCountColour(StringCount);
    Couleur->SetSelected(colour);
    CouleurChange(colour);
    // TuningPresetChanged below may check the banjo option again when the first preset is a banjo
    // tuning.
    Banjo5Cordes->setChecked(false);
    if (StringCount != 6)
        DouzeStrings->setChecked(false);
    FillTuningPresets();
    // Selection is blocked, so the pitches are copied by the explicit TuningPresetChanged call
    // that follows.
    SelectPreset(0);
    ShowStringRows();
    // Strings the track did not have sound at a pitch of their own even without a preset.
    FillMissingPitches(Tuning, StringCount);
    TuningPresetChanged();
    ShowStringNotes();
}

// For a new track there is no EditedTrack and nothing is written. Otherwise the grid row at the
// cursor's track number is redrawn with the new colour.
void TFPisteProprietes::CouleurChange(uint32_t colour)
{
    if (!EditedTrack)
        return;
    EditedTrack->Colour = colour;
    MainWindow().RefreshOrchestreGridRow(EditedTrack, song_.Cursor.TrackNo, true);
}

// A selected entry is taken to mean the tuning is already in the library, and it is refused before
// the name dialog opens.
void TFPisteProprietes::Add_LibClick()
{
    const QString title = TranslateKey(QStringLiteral("Dlg-Erreur"));
    if (ModeleList->currentIndex() >= 0) {
        AppMessageBox(title, Messages[2], MI_Error, MB_OK, MD_OK);
        return;
    }
    TFNewTuning ask(this);
    // NewTuningRunner, when set, replaces the modal exec.
    const int result = NewTuningRunner ? NewTuningRunner(ask) : ask.exec();
    if (result != QDialog::Accepted)
        return;
    // The name is cut to MaxPresetNameLength and then trimmed, so a name of spaces only ends up
    // empty and is refused.
    const QString name = ask.Ed_Name->text().left(MaxPresetNameLength).trimmed();
    if (name.isEmpty()) {
        AppMessageBox(title, Messages[3], MI_Error, MB_OK, MD_OK);
        return;
    }
    for (int i = 0; i < TuningPresetCount; ++i) {
        // The comparison ignores case: "Drop D" clashes with "drop d".
        if (TuningPresets[std::size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0) {
            AppMessageBox(title, Messages[4], MI_Error, MB_OK, MD_OK);
            return;
        }
    }
    // A name the presets file cannot hold as a key ("A=B", "[x]", ";c") would be lost.
    if (!TuningPresetNameFits(name)) {
        AppMessageBox(title, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")), MI_Error, MB_OK, MD_OK);
        return;
    }
    // Slot 0 and the slots above StringCount are saved as 0.
    std::array<int32_t, 8> pitches{};
    for (int s = 1; s <= StringCount; ++s)
        pitches[std::size_t(s)] = Tuning[std::size_t(s)];
    if (!AddTuningPreset(StringCount, name, pitches)) {
        AppMessageBox(title, TranslateKey(QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb")), MI_Error, MB_OK,
                      MD_OK);
        return;
    }
    // After the reload, the new preset normally matches the tuning and is selected.
    FillTuningPresets();
    SelectPreset(FindTuningPreset(Tuning, StringCount));
}

void TFPisteProprietes::Suppr_LibClick()
{
    // Deletion needs a selected preset. The confirmation puts its name in place of the first %s,
    // and the preset is removed from the current string count's list.
    const int i = ModeleList->currentIndex();
    if (i < 0 || i >= TuningPresetCount) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), Messages[0], MI_Error, MB_OK, MD_OK);
        return;
    }
    const QString name = TuningPresets[std::size_t(i)].Name;
    const QString question = ReplaceFirst(Messages[1], QStringLiteral("%s"), name);
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")), question, MI_Confirmation, MB_Yes | MB_No,
                      MD_Yes) != MR_Yes)
        return;
    DeleteTuningPreset(StringCount, name);
    FillTuningPresets();
    SelectPreset(FindTuningPreset(Tuning, StringCount));
}

// The listen buttons act like radio buttons that can all be off. A row press unchecks EcouterTout
// and the other rows; EcouterTout unchecks every row. The timer always restarts with the new
// interval. A press that leaves the button checked plays at once; an uncheck stops playback only
// if the timer was running.
void TFPisteProprietes::ListenClicked(int row)
{
    QToolButton* pressed = row > 0 ? Ecouter[std::size_t(row - 1)] : EcouterTout;
    if (row > 0) {
        EcouterTout->setChecked(false);
    } else {
        for (QToolButton* b : Ecouter)
            b->setChecked(false);
    }
    for (QToolButton* b : Ecouter)
        if (b != pressed)
            b->setChecked(false);
    ListenRow = row;
    const bool wasRunning = TimerEcouter.isActive();
    TimerEcouter.stop();
    const int string = row > 0 ? RowString(row, StringCount) : 0;
    TimerEcouter.setInterval(ListenInterval(string, StringCount));
    if (pressed->isChecked()) {
        TimerEcouter.start();
        PlayStrings(string);
    } else if (wasRunning) {
        StopListening();
    }
}

// PlayStrings is the one place where the tempo is changed for listening.
void TFPisteProprietes::PlayStrings(int string)
{
    // The strings are heard at tempo 120; closing the dialog puts the song's tempo back.
    song_.Tempo = 120;
    if (StringPlayer)
        StringPlayer(string);
}

// The timer is stopped first, so no tick replays the strings while playback is being stopped.
void TFPisteProprietes::StopListening()
{
    TimerEcouter.stop();
    MainWindow().SetPlaybackTimers(false, false);
    MainWindow().ProcessPendingMessages();
    Midi().StopPlayback();
}

// This runs for both OK and Cancel. The tempo is put back only when a saved tempo exists
// (nonzero), and a running listen is stopped before the dialog closes.
void TFPisteProprietes::done(int result)
{
    song_.Tempo = SavedTempo ? SavedTempo : song_.Tempo;
    if (TimerEcouter.isActive())
        StopListening();
    QDialog::done(result);
}
