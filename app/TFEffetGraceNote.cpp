/*
 * Builds the grace-note dialog with its shared pieces: a left-click picture label and a fret field
 * with up/down arrows. The dialog edits one grace note chosen by Preset: dead or fretted, one of
 * three durations, a transition and one of eight dynamics. Each radio toggle, dynamic click,
 * listen press and fret edit calls ApplyToGraceNote, which copies all choices into the grace note
 * and can play the beat; it does nothing while Suspended is set. OK checks the fret field before
 * closing. Clear asks the caller to remove the grace note by rejecting with ClearRequested set.
 */
#include "app/TFEffetGraceNote.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/GraceNoteInput.h"
#include "settings/SpinRepeat.h"
#include "app/ToolbarImages.h"
#include "model/Services.h"
#include "model/cEffets.h"
#include "model/cPartition_Effects.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

// ---------------------------------------------------------------------------------------------
// Shared pieces

TClickPicture::TClickPicture(const char* name, int image, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    // The image is drawn as a 16 by 16 pixmap.
    setPixmap(ToolbarImage(4, image).pixmap(16, 16));
    setCursor(Qt::PointingHandCursor);
}

void TClickPicture::mousePressEvent(QMouseEvent* event)
{
    // Only the left button emits clicked; other presses are ignored.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// Returns the row holding the fret edit and its two arrows; the caller places the row and keeps
// this object, which stores the widget pointers.
QWidget* TFretField::Build(QWidget* parent, std::function<void()> changed)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    NbFrets = new QLineEdit(QStringLiteral("0"), row);
    NbFrets->setObjectName(QStringLiteral("NbFrets"));
    // Limits typing to the digit count GraceNoteInput allows.
    NbFrets->setMaxLength(GraceNoteInput::MaxFretDigits);
    NbFrets->setFixedWidth(36);
    layout->addWidget(NbFrets);
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    BT_FretUp = new QToolButton(row);
    BT_FretUp->setObjectName(QStringLiteral("BT_FretUp"));
    BT_FretUp->setArrowType(Qt::UpArrow);
    BT_FretUp->setFixedSize(16, 11);
    BT_FretDown = new QToolButton(row);
    BT_FretDown->setObjectName(QStringLiteral("BT_FretDown"));
    BT_FretDown->setArrowType(Qt::DownArrow);
    BT_FretDown->setFixedSize(16, 11);
    spin->addWidget(BT_FretUp);
    spin->addWidget(BT_FretDown);
    layout->addLayout(spin);
    layout->addStretch(1);
    // TSpinField drives the edit from the arrows, with separate steps for a single click and for
    // held repeats.
    Spin = new TSpinField(NbFrets, BT_FretUp, BT_FretDown, SpinRepeatProfile::Standard(),
                          GraceNoteInput::FretClickStep, GraceNoteInput::FretRepeatStep, row);
    for (QToolButton* b : {BT_FretUp, BT_FretDown})
        QObject::connect(b, &QToolButton::released, row, [this] { FocusAndSelect(); });
    // Runs on every text change, including setText from code; an empty callback is allowed and
    // skipped.
    QObject::connect(NbFrets, &QLineEdit::textChanged, row, [changed](const QString&) {
        if (changed)
            changed();
    });
    return row;
}

void TFretField::FocusAndSelect()
{
    NbFrets->setFocus();
    NbFrets->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Grace-note dialog

namespace {

// Indexed by dynamic minus 1, matching the button ids 1..8 below.
constexpr const char* kDynamicHints[] = {"(very) pianissimo", "pianissimo", "piano", "mezzo piano",
                                         "mezzo forte", "forte", "fortissimo", "(very) fortissimo"};

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QString Padded(const QString& caption)
{
    return QLatin1Char(' ') + caption + QLatin1Char(' ');
}

} // namespace

TFEffetGraceNote::TFEffetGraceNote(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFEffetGraceNote"));
    setWindowTitle(QStringLiteral("Grace Note"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // Note: dead or fretted.
    GBNote = new QGroupBox(QStringLiteral(" Note "), this);
    GBNote->setObjectName(QStringLiteral("GBNote"));
    auto* note = new QGridLayout(GBNote);
    Radio1 = MakeRadio(GBNote, "Radio1", QStringLiteral("Dead note : X"));
    Radio2 = MakeRadio(GBNote, "Radio2", QStringLiteral("Fret :"));
    Radio2->setChecked(true);
    note->addWidget(Radio1, 0, 0, 1, 2);
    note->addWidget(Radio2, 1, 0);
    // The callback also runs for setText in Preset, where Suspended keeps ApplyToGraceNote from
    // writing.
    note->addWidget(Fret.Build(GBNote, [this] {
                        // Typing in the field chooses "Fret :" (which applies), else applies.
                        if (!Radio2->isChecked())
                            Radio2->setChecked(true);
                        else
                            ApplyToGraceNote();
                    }),
                    1, 1);
    // Alias of the field's edit, so the dialog can read and set the fret text directly.
    NbFrets = Fret.NbFrets;
    // A choice made with the mouse or the keys applies at once.
    for (QRadioButton* r : {Radio1, Radio2})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ApplyToGraceNote();
        });
    left->addWidget(GBNote);

    // Duration: sixty-fourth, thirty-second, sixteenth.
    GBDuration = new QGroupBox(QStringLiteral(" Duration "), this);
    GBDuration->setObjectName(QStringLiteral("GBDuration"));
    auto* duration = new QHBoxLayout(GBDuration);
    CDuration1 = MakeRadio(GBDuration, "CDuration1", QString());
    CDuration2 = MakeRadio(GBDuration, "CDuration2", QString());
    CDuration3 = MakeRadio(GBDuration, "CDuration3", QString());
    // Thirty-second is the default duration, which SelectedDuration also returns when no radio is
    // checked.
    CDuration2->setChecked(true);
    Image4 = new TClickPicture("Image4", ImgSixtyFourth, GBDuration);
    Image5 = new TClickPicture("Image5", ImgThirtySecond, GBDuration);
    Image6 = new TClickPicture("Image6", ImgSixteenth, GBDuration);
    const std::array<QRadioButton*, 3> durations{CDuration1, CDuration2, CDuration3};
    const std::array<TClickPicture*, 3> pictures{Image4, Image5, Image6};
    for (std::size_t i = 0; i < 3; ++i) {
        duration->addWidget(durations[i]);
        duration->addWidget(pictures[i]);
        duration->addSpacing(8);
        connect(durations[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ApplyToGraceNote();
        });
        QRadioButton* radio = durations[i];
        connect(pictures[i], &TClickPicture::clicked, radio, [radio] { radio->setChecked(true); });
    }
    duration->addStretch(1);
    left->addWidget(GBDuration);

    // Transition.
    CTransition = new QGroupBox(QStringLiteral(" Transition "), this);
    CTransition->setObjectName(QStringLiteral("CTransition"));
    auto* transition = new QVBoxLayout(CTransition);
    // The index of each name is the stored transition value: 0 none .. 3 hammer.
    const char* transitionNames[] = {"None", "Slide", "Bend", "Hammer"};
    for (std::size_t i = 0; i < TransitionItems.size(); ++i) {
        TransitionItems[i] = new QRadioButton(QString::fromLatin1(transitionNames[i]), CTransition);
        TransitionItems[i]->setObjectName(QStringLiteral("CTransition_%1").arg(i));
        transition->addWidget(TransitionItems[i]);
        connect(TransitionItems[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ApplyToGraceNote();
        });
    }
    TransitionItems[0]->setChecked(true);
    right->addWidget(CTransition);

    // Dynamic.
    GDyna = new QGroupBox(QStringLiteral(" Dynamic "), this);
    GDyna->setObjectName(QStringLiteral("GDyna"));
    auto* dyna = new QHBoxLayout(GDyna);
    // An exclusive group keeps exactly one dynamic checked; the id of each button is its dynamic
    // value 1..8.
    dynamics_ = new QButtonGroup(this);
    dynamics_->setExclusive(true);
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(GDyna);
        b->setObjectName(QStringLiteral("BT_DynaNote_%1").arg(i + 1));
        b->setCheckable(true);
        b->setIcon(ToolbarImage(4, ImgPPP + i));
        b->setToolTip(QString::fromLatin1(kDynamicHints[i]));
        dynamics_->addButton(b, i + 1);
        dyna->addWidget(b);
        BT_DynaNote[std::size_t(i)] = b;
        // Uses clicked, so the setChecked calls in Preset and FormActivate do not apply by
        // themselves.
        connect(b, &QToolButton::clicked, this, [this] { ApplyToGraceNote(); });
    }
    right->addWidget(GDyna);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    Ecouter = new QToolButton(this);
    Ecouter->setObjectName(QStringLiteral("Ecouter"));
    Ecouter->setCheckable(true);
    Ecouter->setIcon(ToolbarImage(4, ImgPlay));
    connect(Ecouter, &QToolButton::clicked, this, [this] { ApplyToGraceNote(); });
    buttons->addWidget(Ecouter);
    BT_Clear = MakeButton(this, "BT_Clear", QStringLiteral("&Clear"));
    // Clear closes as a rejection; the caller tells it from Cancel by ClearRequested.
    connect(BT_Clear, &QPushButton::clicked, this, [this] {
        ClearRequested = true;
        reject();
    });
    buttons->addWidget(BT_Clear);
    buttons->addStretch(1);
    AddOkCancel(this, buttons, BT_OK, BT_Annuler, false);

    // While this is set ApplyToGraceNote writes nothing, so the toggles during construction and
    // presetting leave the grace note alone.
    Suspended = true;
    ApplyLanguage();
}

TFEffetGraceNote::~TFEffetGraceNote() = default;

void TFEffetGraceNote::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_OK->setText(common.text(1));
        BT_Annuler->setText(common.text(2));
        BT_Clear->setText(common.text(6));
        const LanguageSection grace(QStringLiteral("DLG_GRACE_000"));
        if (grace.found()) {
            setWindowTitle(grace.text(1));
            GBNote->setTitle(grace.text(2));
            GBDuration->setTitle(grace.text(3));
            GDyna->setTitle(grace.text(4));
            Radio1->setText(grace.text(5));
            Radio2->setText(grace.text(6));
            const LanguageSection transition(QStringLiteral("DLG300_GRACE_000"));
            if (transition.found()) {
                CTransition->setTitle(transition.text(1));
                for (int i = 0; i < 4; ++i)
                    TransitionItems[std::size_t(i)]->setText(transition.text(2 + i));
            }
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_Clear})
        b->setText(AddAutoShortcut(QString(b->text()).remove(QLatin1Char('&')), used));
    for (QGroupBox* g : {GBNote, GBDuration, CTransition})
        g->setTitle(AddAutoShortcut(g->title().trimmed(), used));
    // GDyna gets no shortcut but is padded like the others.
    for (QGroupBox* g : {GBNote, GBDuration, GDyna, CTransition})
        g->setTitle(Padded(g->title().trimmed()));
}

void TFEffetGraceNote::Preset(cPartition* song, cEffet_Appogiature& grace, bool isNew, int noteFret, int fretCount)
{
    Song = song;
    Grace = &grace;
    FretCount = fretCount;
    // Out-of-range dynamics are clamped, e.g. 0 gives 1 and 12 gives 8.
    PresetDynamic = std::clamp<int>(grace.Dynamic, 1, 8);
    const bool suspended = Suspended;
    // The old value is saved and restored at the end, so presetting never writes half-set choices
    // into the grace note.
    Suspended = true;
    if (isNew) {
        // A new grace note takes only the note's fret; the other controls keep their current
        // choices.
        NbFrets->setText(QString::number(noteFret));
    } else {
        if (grace.Fret == cEffet_Appogiature::DeadNote) {
            NbFrets->setText(QString());
            Radio1->setChecked(true);
        } else {
            NbFrets->setText(QString::number(grace.Fret));
            Radio2->setChecked(true);
        }
        // A transition above 3 leaves the current radio checked.
        if (grace.Transition <= 3)
            TransitionItems[grace.Transition]->setChecked(true);
        // Durations 1 and 3 select their radios; any other value selects the thirty-second.
        if (grace.Duration == 1)
            CDuration1->setChecked(true);
        else if (grace.Duration == 3)
            CDuration3->setChecked(true);
        else
            CDuration2->setChecked(true);
    }
    BT_DynaNote[std::size_t(PresetDynamic - 1)]->setChecked(true);
    Suspended = suspended;
}

int TFEffetGraceNote::SelectedDuration() const
{
    // With neither end radio checked the result is 2.
    return CDuration1->isChecked() ? 1 : CDuration3->isChecked() ? 3 : 2;
}

int TFEffetGraceNote::SelectedTransition() const
{
    for (int i = 0; i < 4; ++i)
        if (TransitionItems[std::size_t(i)]->isChecked())
            return i;
    // With no transition checked the result is 0, none.
    return 0;
}

int TFEffetGraceNote::SelectedDynamic() const
{
    const int id = dynamics_->checkedId();
    // When no button is checked (id -1) the preset dynamic is used.
    return id >= 1 && id <= 8 ? id : PresetDynamic;
}

void TFEffetGraceNote::ApplyToGraceNote()
{
    if (Suspended || !Grace)
        return;
    if (Radio1->isChecked()) {
        Grace->Fret = cEffet_Appogiature::DeadNote;
    } else {
        // An empty field cannot be read: the grace note keeps its fret until OK's check.
        bool ok = false;
        // toInt fails on empty or non-numeric text; a value below 0 or equal to the dead-note
        // marker, e.g. "-1", is also ignored, so Fret stays as it was.
        const int fret = NbFrets->text().toInt(&ok);
        if (ok && fret >= 0 && fret < cEffet_Appogiature::DeadNote)
            Grace->Fret = uint8_t(fret);
    }
    Grace->Transition = uint8_t(SelectedTransition());
    Grace->Duration = uint8_t(SelectedDuration());
    Grace->Dynamic = uint8_t(SelectedDynamic());
    if (Ecouter->isChecked() && Song)
        Midi().PlayCurrentBeat(*Song);
}

void TFEffetGraceNote::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The presets run when the window first becomes active; after the invalid-entry message
    // the user's choices stay as they are.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFEffetGraceNote::FormActivate()
{
    ClearRequested = false;
    // Checks the preset dynamic again before the first write, clamped to 1..8.
    BT_DynaNote[std::size_t(std::clamp(PresetDynamic, 1, 8) - 1)]->setChecked(true);
    if (Radio2->isChecked())
        Fret.FocusAndSelect();
    Ecouter->setChecked(Config && Config->EcouterGraceNote);
    // One write on first show makes the grace note match the dialog before any change.
    ApplyToGraceNote();
}

bool TFEffetGraceNote::ValidateInput()
{
    if (!Radio2->isChecked())
        return true;   // a dead grace note needs no fret
    // The fret count bounds the accepted values; on failure the message is shown and the field
    // reselected, and the dialog stays open.
    if (GraceNoteInput::FretFieldValid(NbFrets->text(), FretCount))
        return true;
    ShowInvalidEntryError();
    Fret.FocusAndSelect();
    return false;
}

void TFEffetGraceNote::accept()
{
    // Only OK is validated; Cancel and Clear close without checking the field.
    if (!ValidateInput())
        return;
    QDialog::accept();
}

void TFEffetGraceNote::done(int result)
{
    // As in the brush dialog, the listen setting and SkipBeatPreview are handled only on the first
    // call to done.
    if (!closed_) {
        closed_ = true;
        const bool listening = Ecouter->isChecked();
        if (Config)
            Config->EcouterGraceNote = listening;
        if (listening)
            SkipBeatPreview = true;
    }
    QDialog::done(result);
}
