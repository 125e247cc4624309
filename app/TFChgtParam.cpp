/*
 * Builds the mix-change dialog as a grid: one check box per row, an instrument list, sliders for
 * the first cTableMixEvent::ParamCount parameters, a tempo text field with spin buttons, and for
 * each of the seven parameters a transition list and an "All Tracks" box. Each activation runs
 * FormActivate: it fills the instrument list, Load turns the song into a TState, and SetState
 * copies that state into the widgets. State reads the widgets back into a TState, and Build turns
 * that into the event. Ticking or clearing a box calls UpdateRows, which shows only the controls
 * of ticked rows. ValidateInput checks the tempo text before the dialog may close.
 */
#include "app/TFChgtParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/TempoInput.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"

using namespace MixChangeInput;

namespace {

// Captions and object-name suffixes for the check boxes, in the row order that CB and the grid
// use; row r sits on grid row r + 1 because grid row 0 holds the column headings.
const char* const RowNames[] = {"Instrument", "Volume", "Pan", "Chorus", "Reverb", "Phaser", "Tremolo", "Tempo"};

// Index n of the result names a transition of n beats: entry 0 is "at once", entry 1 is the
// singular text, and each later entry is the pattern with its first "%s" replaced by n. For
// example, with the pattern "%s beats", entry 3 is "3 beats".
QStringList TransitionTexts(const QString& atOnce, const QString& one, const QString& pattern)
{
    QStringList list{atOnce, one};
    for (int n = 2; n < TransitionCount; ++n)
        list << ReplaceFirst(pattern, QStringLiteral("%s"), QString::number(n));
    return list;
}

} // namespace

TFChgtParam::TFChgtParam(cPartition& song, QWidget* parent) : TCheckedDialog(parent), song_(song)
{
    setObjectName(QStringLiteral("TFChgtParam"));
    setWindowTitle(QStringLiteral("Mix Table Change Event"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    Intro = new QLabel(this);
    Intro->setObjectName(QStringLiteral("Intro"));
    Intro->setWordWrap(true);
    main->addWidget(Intro);
    auto* grid = new QGridLayout;
    Lab_NewValue = new QLabel(QStringLiteral("New value"), this);
    Lab_NewValue->setObjectName(QStringLiteral("Lab_NewValue"));
    Lab_Transition = new QLabel(QStringLiteral("Transition"), this);
    Lab_Transition->setObjectName(QStringLiteral("Lab_Transition"));
    Label1 = new QLabel(QStringLiteral("All Tracks"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    grid->addWidget(Lab_NewValue, 0, 1);
    grid->addWidget(Lab_Transition, 0, 2);
    const QStringList transitions =
        TransitionTexts(QStringLiteral("At once"), QStringLiteral("1 beat"), QStringLiteral("%s beats"));
    for (int r = 0; r < RowCount; ++r) {
        const QString name = QString::fromLatin1(RowNames[r]);
        CB[r] = new QCheckBox(name, this);
        CB[r]->setObjectName(QStringLiteral("CB_") + name);
        grid->addWidget(CB[r], r + 1, 0);
        // Every toggle, whether from the user or from code, shows or hides the matching row's
        // controls at once.
        connect(CB[r], &QCheckBox::toggled, this, [this] { UpdateRows(); });
    }
    L_Instrument = new QComboBox(this);
    L_Instrument->setObjectName(QStringLiteral("L_Instrument"));
    grid->addWidget(L_Instrument, RowInstrument + 1, 1, 1, 3);
    const char* const params[] = {"Volume", "Pan", "Chorus", "Reverb", "Phaser", "Tremolo", "Tempo"};
    // Seven parameter rows, the last being Tempo. Only the first ParamCount rows get a slider;
    // tempo uses the text field built below. Parameter p sits on grid row RowFirstParam + p + 1.
    for (int p = 0; p < 7; ++p) {
        const QString name = QString::fromLatin1(params[p]);
        if (p < cTableMixEvent::ParamCount) {
            J[p] = new QSlider(Qt::Horizontal, this);
            J[p]->setObjectName(QStringLiteral("J_") + name);
            J[p]->setRange(0, SliderMax);
            J[p]->setMinimumWidth(150);
            grid->addWidget(J[p], RowFirstParam + p + 1, 1);
        }
        L[p] = new QComboBox(this);
        L[p]->setObjectName(QStringLiteral("L_") + name);
        L[p]->addItems(transitions);
        grid->addWidget(L[p], RowFirstParam + p + 1, 2);
        CB_All[p] = new QCheckBox(QStringLiteral("All Tracks"), this);
        CB_All[p]->setObjectName(QStringLiteral("CB_") + name + QStringLiteral("_All"));
        grid->addWidget(CB_All[p], RowFirstParam + p + 1, 3);
    }
    // Tempo always applies to every track, so its box is ticked and locked. State and Clear touch
    // only the first ParamCount boxes, so this box is neither read nor unticked.
    CB_All[6]->setChecked(true);
    CB_All[6]->setEnabled(false);
    auto* tempoRow = new QHBoxLayout;
    J_Tempo = new QLineEdit(this);
    J_Tempo->setObjectName(QStringLiteral("J_Tempo"));
    J_Tempo->setMaxLength(TempoInput::FieldLength);
    J_Tempo->setFixedWidth(44);
    tempoRow->addWidget(J_Tempo);
    AddSpinButtons(this, tempoRow, BT_TempoUp, BT_TempoDown, "BT_TempoUp", "BT_TempoDown");
    tempoRow->addStretch(1);
    grid->addLayout(tempoRow, RowTempo + 1, 1);
    // The spin buttons step the tempo text field through TempoInput::StepField, repeating while
    // held as the standard profile sets.
    TempoSpin = std::make_unique<TSpinField>(J_Tempo, BT_TempoUp, BT_TempoDown, SpinRepeatProfile::Standard(),
                                             TempoInput::StepField, TempoInput::StepField);
    main->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    BT_Aide = MakeHelpButton(this, HelpContext);
    BT_Clear = MakeButton(this, "BT_Clear", QStringLiteral("Clear"));
    connect(BT_Clear, &QPushButton::clicked, this, [this] { BT_ClearClick(); });
    buttons->addWidget(BT_Aide);
    buttons->addWidget(BT_Clear);
    buttons->addStretch(1);
    AddOkCancel(this, buttons, BT_OK, BT_Annuler);
    main->addLayout(buttons);
    // A fixed-size layout lets the dialog shrink and grow as UpdateRows hides and shows rows.
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
    // No box is ticked yet, so this hides every row's controls and the column headings.
    UpdateRows();
}

TFChgtParam::~TFChgtParam() = default;

void TFChgtParam::ApplyLanguage()
{
    // Every translated text depends on this call succeeding; otherwise the English texts set in
    // the constructor stay.
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler, BT_Aide)) {
        BT_Clear->setText(LanguageSection(QStringLiteral("DLG_000")).text(6));
        const LanguageSection mix(QStringLiteral("DLG_MIX_000"));
        if (mix.found()) {
            setWindowTitle(mix.text(1));
            Intro->setText(mix.text(2));
            // Only these six rows take translated captions from texts 3 to 8; the other rows keep
            // their English captions.
            const int captioned[] = {RowInstrument, 1, 2, 3, 4, RowTempo};
            for (int i = 0; i < 6; ++i)
                CB[captioned[i]]->setText(mix.text(3 + i));
            const QStringList transitions = TransitionTexts(mix.text(9), mix.text(10), mix.text(11));
            // Refilling a list resets its selection, so the earlier index is restored. An empty
            // list reports -1, which becomes 0, "at once".
            for (QComboBox* list : L) {
                const int index = list->currentIndex();
                list->clear();
                list->addItems(transitions);
                list->setCurrentIndex(std::max(0, index));
            }
            Lab_NewValue->setText(mix.text(12));
            Lab_Transition->setText(mix.text(13));
            const LanguageSection mix4(QStringLiteral("DLG400_MIX_000"));
            if (mix4.found()) {
                Label1->setText(mix4.text(1));
                for (QCheckBox* all : CB_All)
                    all->setText(mix4.text(1));
            }
        }
    }
    // Accelerators are assigned last, on the final texts, and share one set of used letters, so
    // the three buttons get different keys even when no translation loaded.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_Clear})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFChgtParam::FormActivate()
{
    L_Instrument->clear();
    // With no name list, each entry k is simply the number k for programs 0 to 127.
    if (InstrumentNames.isEmpty()) {
        for (int k = 0; k < 128; ++k)
            L_Instrument->addItem(QString::number(k));
    } else {
        L_Instrument->addItems(InstrumentNames);
    }
    // Load starts from the widgets' current state and fills it from the song's mix change at the
    // cursor.
    TState state = State();
    Load(song_, state);
    SetState(state);
    UpdateRows();
    // Focus moves to the instrument box only when nothing visible has it, for example when the
    // focused control was just hidden.
    if (!focusWidget() || !focusWidget()->isVisible())
        CB[RowInstrument]->setFocus();
}

void TFChgtParam::SetState(const TState& state)
{
    for (int r = 0; r < RowCount; ++r) {
        // The blocker stops each box from calling UpdateRows one by one; the caller runs
        // UpdateRows once afterwards.
        const QSignalBlocker block(CB[r]);
        CB[r]->setChecked(state.Checked[r]);
    }
    // A program beyond the end of a short name list keeps its entry, shown by its number: the
    // list grows by numbered entries up to it, so that entry k stays program k.
    for (int k = L_Instrument->count(); k <= std::min(state.Instrument, 127); ++k)
        L_Instrument->addItem(QString::number(k));
    // For example, with 100 names and program 105, the loop adds "100" to "105" and entry 105 is
    // selected. With program 200, the list stops at 127 and nothing is selected.
    L_Instrument->setCurrentIndex(state.Instrument < L_Instrument->count() ? state.Instrument : -1);
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
        J[p]->setValue(state.Slider[p]);
        CB_All[p]->setChecked(state.AllTracks[p]);
    }
    for (int t = 0; t < 7; ++t)
        L[t]->setCurrentIndex(state.Transition[t]);
    J_Tempo->setText(state.TempoText);
}

TState TFChgtParam::State() const
{
    TState state;
    for (int r = 0; r < RowCount; ++r)
        state.Checked[r] = CB[r]->isChecked();
    // -1 when no instrument is selected.
    state.Instrument = L_Instrument->currentIndex();
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
        state.Slider[p] = J[p]->value();
        state.AllTracks[p] = CB_All[p]->isChecked();
    }
    for (int t = 0; t < 7; ++t)
        state.Transition[t] = std::max(0, L[t]->currentIndex());
    state.TempoText = J_Tempo->text();
    return state;
}

void TFChgtParam::UpdateRows()
{
    L_Instrument->setVisible(CB[RowInstrument]->isChecked());
    // The column headings show only while at least one of the seven parameter rows is ticked; the
    // instrument row alone does not count.
    bool any = false;
    for (int p = 0; p < 7; ++p) {
        const bool on = CB[RowFirstParam + p]->isChecked();
        any = any || on;
        if (p < cTableMixEvent::ParamCount)
            J[p]->setVisible(on);
        L[p]->setVisible(on);
        CB_All[p]->setVisible(on);
    }
    J_Tempo->setVisible(CB[RowTempo]->isChecked());
    BT_TempoUp->setVisible(CB[RowTempo]->isChecked());
    BT_TempoDown->setVisible(CB[RowTempo]->isChecked());
    Lab_NewValue->setVisible(any);
    Lab_Transition->setVisible(any);
}

void TFChgtParam::BT_ClearClick()
{
    // The toggles are not blocked, so each unticked box hides its row through UpdateRows. Slider
    // values, transitions and the tempo text stay as they were.
    for (QCheckBox* box : CB)
        box->setChecked(false);
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p)
        CB_All[p]->setChecked(false);
}

std::unique_ptr<cTableMixEvent> TFChgtParam::BuildMixTableEvent() const
{
    return Build(State());
}

bool TFChgtParam::ValidateInput()
{
    // The tempo text is checked together with whether the tempo row is ticked.
    if (ValidTempo(J_Tempo->text(), CB[RowTempo]->isChecked()))
        return true;
    ShowInvalidEntryError();
    // The dialog becomes active again after the message: its values are loaded once more.
    FormActivate();
    // The field gets focus only when visible, since a hidden field cannot take it.
    if (J_Tempo->isVisible()) {
        J_Tempo->setFocus();
        J_Tempo->selectAll();
    }
    return false;
}
