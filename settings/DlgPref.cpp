/*
 * Builds the Preferences dialog in code: General, Display and Printing tabs, plus the actions
 * behind their buttons. Each tab pairs a values struct with a Show method, which fills the
 * controls while filling_ is set so that no change marks are raised, and a Values method, which
 * reads the controls back. On first show, FormActivate loads the stored settings, clears the
 * change flags and snapshots the configuration in opened_. OK writes only the tabs marked changed.
 * Look and Preview write early, and Cancel restores the snapshot. Fonts and colours live in member
 * arrays edited through replaceable chooser functions. OpenPreferences can pass the dialog to a
 * handler instead of running it modally.
 */
#include "settings/DlgPref.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "model/Services.h"
#include "platform/BuildVariant.h"
#include "render/ChordDiagramPainter.h"
#include "render/PainterCanvas.h"
#include "render/PrintLaunchers.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// Empty unless SetPreferencesHandler installs one; while it stays empty, OpenPreferences runs the
// dialog modally.
PreferencesHandler& Handler()
{
    static PreferencesHandler handler;
    return handler;
}

// The display fonts with a button and a sample (the signature font has neither), with the
// sample kind (digits or letters) and the language line of their label.
struct FontRow {
    // Index into the role name tables and the font, button and sample arrays, not the row
    // position.
    int Role;
    // Selects a sample made of digits rather than letters in FontSampleText.
    bool Digits;
    // Object name of the row's label; ApplyLanguage finds the label by this name.
    const char* Label;
};
// Role 3 has no row here, so its button and sample slots stay null, and ShowDisplayFontSample
// returns early for it.
constexpr FontRow kDisplayFontRows[] = {
    {0, true, "Lab_FontNotes"}, {1, false, "Lab_FontAcc"}, {2, false, "Lab_FontTxt"},
    {4, true, "Lab_FontNum"},   {5, true, "Lab_FontRenv"}, {6, false, "Lab_FontLyrics"},
};
// Role 7 has no row, so its print button and sample slots stay null, like role 3 of the display
// table.
constexpr FontRow kPrintFontRows[] = {
    {0, false, "Lab_FontTitle_Prt"},   {1, false, "Lab_FontAuteur_Prt"}, {2, false, "Lab_FontComment_Prt"},
    {3, true, "Lab_FontNumPage_Prt"},  {4, true, "Lab_FontNotes_Prt"},   {5, false, "Lab_FontAcc_Prt"},
    {6, false, "Lab_FontTxt_Prt"},     {8, true, "Lab_FontAccDiag_Prt"}, {9, true, "Lab_FontRenv_Prt"},
    {10, false, "Lab_FontLyrics_Prt"},
};

// Linear search; a role missing from the table gets the letters sample.
bool DigitsSample(const FontRow* rows, int count, int role)
{
    for (int i = 0; i < count; ++i)
        if (rows[i].Role == role)
            return rows[i].Digits;
    return false;
}

QFont ToQFont(const TMyFont& f)
{
    QFont font(f.Name);
    // A size of zero or less is raised to 1 because QFont needs a positive point size.
    font.setPointSize(f.Size > 0 ? f.Size : 1);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    return font;
}

// A picture that runs its action when clicked.
class DiagramPicture : public QLabel {
public:
    // The action may be empty; the click handler checks it before calling.
    DiagramPicture(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only the left button runs the action, and the event is always passed on so QLabel keeps
        // its normal handling.
        if (event->button() == Qt::LeftButton && clicked_)
            clicked_();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> clicked_;
};

QLineEdit* NumberEdit(QWidget* parent, const char* name, int length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    // Only digits (Backspace stays free).
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The width fits length plus two zero digits plus 12 pixels; for length 3 that is five digit
    // widths plus 12.
    edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance(QLatin1Char('0')) * (length + 2) + 12);
    return edit;
}

QSlider* TrackBar(QWidget* parent, const char* name, int min, int max)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(min, max);
    // A page step of 1 makes a click on the groove move the slider by a single tick.
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setMinimumWidth(140);
    return bar;
}

QLabel* NamedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Every control gets an object name because ApplyLanguage and the label lookups find controls by
// name with findChild.
template <class T>
T* Named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGroupBox* Group(QWidget* parent, const char* name)
{
    return Named<QGroupBox>(parent, name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TFPref::TFPref(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPref"));
    setWindowTitle(QStringLiteral("Preferences"));
    // Config may be null, so the open flag is set only when a configuration exists; the destructor
    // clears it under the same test.
    if (Config)
        Config->PreferencesOpen = true;

    // Default font chooser. It returns false on cancel and leaves the font untouched. A
    // pixel-sized font reports pointSize -1, so the old size is kept in that case.
    ChooseFont = [this](TMyFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font), this);
        if (!ok)
            return false;
        font.Name = chosen.family();
        font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
        font.Bold = chosen.bold();
        font.Italic = chosen.italic();
        return true;
    };
    // Default colour chooser. Cancelling yields an invalid colour and false. The colour is stored
    // in the Windows integer form that colours_ holds.
    ChooseColour = [this](int32_t& colour) {
        const QColor chosen = QColorDialog::getColor(WinColorToQColor(colour), this);
        if (!chosen.isValid())
            return false;
        colour = QColorToWinColor(chosen);
        return true;
    };
    // The title and filter come from properties that ApplyLanguage sets. Until a language sets
    // them, the filter is empty and falls back to the plain wave pattern, and the dialog starts at
    // the current file field.
    ChooseWaveFile = [this] {
        const QString filter = property("waveFilter").toString();
        return QFileDialog::getOpenFileName(this, property("waveTitle").toString(), Music_File->text(),
                                            filter.isEmpty() ? QStringLiteral("*.wav *.WAV") : filter);
    };

    auto* main = new QVBoxLayout(this);
    PageControle = Named<QTabWidget>(this, "PageControle");
    main->addWidget(PageControle, 1);
    // The lambda below and ApplyLanguage compare tab indices with General, Display and Printing,
    // so the tabs must be added in this order.
    BuildGeneralTab();
    BuildDisplayTab();
    BuildPrintTab();

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BT_OK = Named<QPushButton>(this, "BT_OK");
    BT_OK->setText(QStringLiteral("OK"));
    // OK is the only default button; every other button has auto-default off, so Enter in any
    // field presses OK.
    BT_OK->setDefault(true);
    BT_Annuler = Named<QPushButton>(this, "BT_Annuler");
    BT_Annuler->setText(QStringLiteral("Cancel"));
    BT_Annuler->setAutoDefault(false);
    row->addWidget(BT_OK);
    row->addWidget(BT_Annuler);
    main->addLayout(row);
    connect(BT_OK, &QPushButton::clicked, this, &TFPref::BT_OKClick);
    // The keyboard focus goes to the first field of the tab shown.
    connect(PageControle, &QTabWidget::currentChanged, this, [this](int index) {
        // The General tab has no focus target, so nothing moves when it is shown.
        if (index == Display)
            DisplayEdits[0]->setFocus();
        else if (index == Printing)
            PrintEdits[0]->setFocus();
    });
    connect(BT_Annuler, &QPushButton::clicked, this, &TFPref::reject);

    // Runs after every tab is built because it finds controls by object name; a control made later
    // would keep its untranslated text.
    ApplyLanguage();
}

TFPref::~TFPref()
{
    if (Config)
        Config->PreferencesOpen = false;
}

void TFPref::showEvent(QShowEvent* event)
{
    // FormActivate runs on the first show only; OpenPreferences calls it directly when a handler
    // is set, and activated_ then prevents a second load.
    if (!activated_)
        FormActivate();
    QDialog::showEvent(event);
}

// The help button takes no focus, so a click on it leaves the keyboard focus in the field being
// edited; the help context is captured by value.
static QToolButton* MakePrefHelpButton(QWidget* parent, const char* name, int context)
{
    auto* help = Named<QToolButton>(parent, name);
    help->setText(QStringLiteral("?"));
    help->setFocusPolicy(Qt::NoFocus);
    QObject::connect(help, &QToolButton::clicked, parent, [context] { MainWindow().ShowHelpTopic(context); });
    return help;
}

void TFPref::BuildGeneralTab()
{
    auto* page = Named<QWidget>(PageControle, "General");
    PageControle->addTab(page, QStringLiteral("General"));
    auto* grid = new QGridLayout(page);

    auto* music = Group(page, "StartingMusic");
    auto* musicLayout = new QGridLayout(music);
    Music_LB = Named<QRadioButton>(music, "Music_LB");
    Music_LB->setText(QStringLiteral("Lyrabellum"));
    Music_WAV = Named<QRadioButton>(music, "Music_WAV");
    Music_WAV->setText(QStringLiteral(".WAV"));
    Music_Rien = Named<QRadioButton>(music, "Music_Rien");
    // Enabled only while the WAV choice is checked; UpdateMusicFileControls keeps it in step.
    Music_File = Named<QLineEdit>(music, "Music_File");
    BT_Ouvrir = Named<QPushButton>(music, "BT_Ouvrir");
    BT_Ouvrir->setText(QStringLiteral("..."));
    BT_Ouvrir->setAutoDefault(false);
    musicLayout->addWidget(Music_LB, 0, 0, 1, 2);
    musicLayout->addWidget(Music_WAV, 1, 0);
    musicLayout->addWidget(Music_File, 1, 1);
    musicLayout->addWidget(BT_Ouvrir, 1, 2);
    musicLayout->addWidget(Music_Rien, 2, 0, 1, 2);
    grid->addWidget(music, 0, 0);

    auto* scrolling = Group(page, "GroupScrolling");
    auto* scrollingLayout = new QVBoxLayout(scrolling);
    ScrollingScreen = Named<QRadioButton>(scrolling, "ScrollingScreen");
    ScrollingLine = Named<QRadioButton>(scrolling, "ScrollingLine");
    scrollingLayout->addWidget(ScrollingScreen);
    scrollingLayout->addWidget(ScrollingLine);
    grid->addWidget(scrolling, 0, 1);

    auto* metronome = Group(page, "GroupMetronome");
    auto* metronomeLayout = new QGridLayout(metronome);
    // Volume range 0 to 16, stored as the slider value.
    MetronomeVolume2 = TrackBar(metronome, "MetronomeVolume2", 0, 16);
    DifferentMetronomeFirstSound = Named<QCheckBox>(metronome, "DifferentMetronomeFirstSound");
    metronomeLayout->addWidget(NamedLabel(metronome, "Lab_Volume"), 0, 0);
    metronomeLayout->addWidget(MetronomeVolume2, 0, 1);
    metronomeLayout->addWidget(DifferentMetronomeFirstSound, 1, 0, 1, 2);
    grid->addWidget(metronome, 1, 0);

    auto* following = Group(page, "GroupNoteFollowing");
    auto* followingLayout = new QVBoxLayout(following);
    NoteFollowingRectangle = Named<QCheckBox>(following, "NoteFollowingRectangle");
    NoteFollowingTriangle = Named<QCheckBox>(following, "NoteFollowingTriangle");
    NoteFollowingColor = Named<QCheckBox>(following, "NoteFollowingColor");
    followingLayout->addWidget(NoteFollowingRectangle);
    followingLayout->addWidget(NoteFollowingTriangle);
    followingLayout->addWidget(NoteFollowingColor);
    grid->addWidget(following, 1, 1);

    auto* play = Group(page, "GroupPlay");
    auto* playLayout = new QVBoxLayout(play);
    PlayEffects = Named<QCheckBox>(play, "PlayEffects");
    PlayRepeats = Named<QCheckBox>(play, "PlayRepeats");
    playLayout->addWidget(PlayEffects);
    playLayout->addWidget(PlayRepeats);
    grid->addWidget(play, 2, 0);

    auto* exportGroup = Group(page, "GroupExport");
    auto* exportLayout = new QVBoxLayout(exportGroup);
    ExportEffects = Named<QCheckBox>(exportGroup, "ExportEffects");
    ExportRepeats = Named<QCheckBox>(exportGroup, "ExportRepeats");
    UseRMTF = Named<QCheckBox>(exportGroup, "UseRMTF");
    // Hidden, but still read by GeneralValues and set by ShowGeneral, so its stored value survives
    // a save.
    UseRMTF->setVisible(false);
    exportLayout->addWidget(ExportEffects);
    exportLayout->addWidget(ExportRepeats);
    exportLayout->addWidget(UseRMTF);
    grid->addWidget(exportGroup, 2, 1);

    auto* chord = Group(page, "GroupChord");
    auto* chordLayout = new QVBoxLayout(chord);
    AlwaysAddBass = Named<QCheckBox>(chord, "AlwaysAddBass");
    chordLayout->addWidget(AlwaysAddBass);
    grid->addWidget(chord, 3, 0);

    auto* backup = Group(page, "GroupBackup");
    auto* backupLayout = new QHBoxLayout(backup);
    AutoBackup = Named<QCheckBox>(backup, "AutoBackup");
    AutoBackupEvery = Named<QComboBox>(backup, "AutoBackupEvery");
    AutoBackupEvery->addItems(AutoBackupItems());
    backupLayout->addWidget(AutoBackup);
    backupLayout->addWidget(AutoBackupEvery);
    backupLayout->addWidget(NamedLabel(backup, "Lab_actions"));
    backupLayout->addStretch(1);
    grid->addWidget(backup, 3, 1);

    auto* undo = Group(page, "GroupUndoRedo");
    auto* undoLayout = new QVBoxLayout(undo);
    NoUndoRedo = Named<QCheckBox>(undo, "NoUndoRedo");
    undoLayout->addWidget(NoUndoRedo);
    grid->addWidget(undo, 4, 0);
    // The older build has no undo-off option: undo is always on there.
    undo->setVisible(!OlderBuild());

    auto* bend = Group(page, "BendConfig");
    auto* bendLayout = new QVBoxLayout(bend);
    LimitBend = Named<QCheckBox>(bend, "LimitBend");
    bendLayout->addWidget(LimitBend);
    bendLayout->addWidget(NamedLabel(bend, "LibBendConfig"));
    // Hidden like UseRMTF; LimitBend is still read and written with the other general values.
    bend->setVisible(false);
    grid->addWidget(bend, 4, 1);

    auto* bottom = new QHBoxLayout;
    GeneralDefault = Named<QPushButton>(page, "GeneralDefault");
    GeneralDefault->setAutoDefault(false);
    // One help button per tab in BT_Aide[0..2]; ApplyLanguage sets a tooltip on all three, so each
    // must exist.
    BT_Aide[0] = MakePrefHelpButton(page, "BT_Aide1", GeneralHelpContext);
    bottom->addWidget(GeneralDefault);
    bottom->addStretch(1);
    bottom->addWidget(BT_Aide[0]);
    grid->addLayout(bottom, 5, 0, 1, 2);
    // The empty stretching row below the buttons keeps the groups at the top when the page grows.
    grid->setRowStretch(6, 1);

    // Change marks.
    for (QCheckBox* box : {DifferentMetronomeFirstSound, PlayEffects, PlayRepeats, ExportEffects, ExportRepeats,
                           UseRMTF, AlwaysAddBass, NoteFollowingRectangle, NoteFollowingTriangle,
                           NoteFollowingColor, NoUndoRedo, LimitBend})
        connect(box, &QCheckBox::clicked, this, &TFPref::MarkGeneral);
    for (QRadioButton* radio : {ScrollingScreen, ScrollingLine})
        connect(radio, &QRadioButton::clicked, this, &TFPref::MarkGeneral);
    // The music radios also enable or disable the file field and its button before marking the
    // tab.
    for (QRadioButton* radio : {Music_LB, Music_WAV, Music_Rien})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateMusicFileControls();
            MarkGeneral();
        });
    connect(Music_File, &QLineEdit::textChanged, this, &TFPref::MarkGeneral);
    connect(MetronomeVolume2, &QSlider::valueChanged, this, &TFPref::MarkGeneral);
    // Value signals also fire when ShowGeneral sets the controls; filling_ keeps those
    // programmatic changes from marking the tab.
    connect(AutoBackupEvery, &QComboBox::currentIndexChanged, this, &TFPref::MarkGeneral);
    // clicked comes only from the user, so the combo box is enabled here, and ShowGeneral sets its
    // enabled state itself.
    connect(AutoBackup, &QCheckBox::clicked, this, [this] {
        AutoBackupEvery->setEnabled(AutoBackup->isChecked());
        MarkGeneral();
    });
    connect(BT_Ouvrir, &QPushButton::clicked, this, &TFPref::BT_OuvrirClick);
    connect(GeneralDefault, &QPushButton::clicked, this, &TFPref::GeneralDefaultClick);
}

void TFPref::BuildDisplayTab()
{
    auto* page = Named<QWidget>(PageControle, "Display");
    PageControle->addTab(page, QStringLiteral("Display"));
    auto* grid = new QGridLayout(page);

    // Spacing edits.
    auto* spacing = new QGridLayout;
    for (int i = 0; i < TPrefDisplay::EditCount; ++i) {
        // The edit names and lengths come from shared tables; each label is named "Lab_" plus the
        // edit name, which ApplyLanguage relies on.
        DisplayEdits[size_t(i)] = NumberEdit(page, DisplayEditNames[i], DisplayEditLengths[i]);
        const QByteArray label = QByteArray("Lab_") + DisplayEditNames[i];
        spacing->addWidget(NamedLabel(page, label.constData()), i, 0);
        spacing->addWidget(DisplayEdits[size_t(i)], i, 1);
        // textChanged also fires on setText, which is why ShowDisplay and FillEmptyEditControls
        // affect the change mark only through filling_.
        connect(DisplayEdits[size_t(i)], &QLineEdit::textChanged, this, &TFPref::MarkDisplay);
    }
    grid->addLayout(spacing, 0, 0);

    // Fonts.
    auto* fonts = new QGridLayout;
    int row = 0;
    for (const FontRow& f : kDisplayFontRows) {
        fonts->addWidget(NamedLabel(page, f.Label), row, 0);
        auto* button = Named<QPushButton>(page, qPrintable(QStringLiteral("Modifier") + ScreenFontRoles[f.Role]));
        button->setText(QStringLiteral("..."));
        button->setAutoDefault(false);
        auto* sample = NamedLabel(page, qPrintable(QStringLiteral("LibEx") + ScreenFontRoles[f.Role]));
        // Stored by role, not by row, so ShowDisplayFontSample and ModifierDisplayFont can index
        // the arrays directly.
        DisplayFontButtons[size_t(f.Role)] = button;
        DisplayFontSamples[size_t(f.Role)] = sample;
        fonts->addWidget(button, row, 1);
        fonts->addWidget(sample, row, 2);
        const int role = f.Role;
        // The role is captured by value, because the loop variable does not outlive the loop.
        connect(button, &QPushButton::clicked, this, [this, role] { ModifierDisplayFont(role); });
        ++row;
    }
    grid->addLayout(fonts, 0, 1);

    // Colours.
    auto* colours = new QGridLayout;
    // Seven colours, with each sample frame and button stored at the colour's index in colours_.
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(ColourNames[i]);
        colours->addWidget(NamedLabel(page, qPrintable(QStringLiteral("Lab_") + name)), i, 0);
        auto* sample = Named<QFrame>(page, qPrintable(QStringLiteral("Ex") + name));
        sample->setFrameShape(QFrame::Box);
        sample->setFixedSize(32, 14);
        // With background auto-fill, the Window colour that ShowColourSample puts in the palette
        // paints the whole frame.
        sample->setAutoFillBackground(true);
        // The button that opens the rhythm colour keeps the name it always had.
        auto* button = Named<QPushButton>(page, i == 2 ? "ModfiierColRythm" : qPrintable(QStringLiteral("Modifier") + name));
        button->setText(QStringLiteral("..."));
        button->setAutoDefault(false);
        ColourSamples[size_t(i)] = sample;
        ColourButtons[size_t(i)] = button;
        colours->addWidget(sample, i, 1);
        colours->addWidget(button, i, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { ModifierColour(i); });
    }
    grid->addLayout(colours, 1, 1);

    // Check boxes, diagram size, track bars.
    auto* checks = new QVBoxLayout;
    for (int i = 0; i < 7; ++i) {
        DisplayChecks[size_t(i)] = Named<QCheckBox>(page, DisplayCheckNames[i]);
        checks->addWidget(DisplayChecks[size_t(i)]);
        connect(DisplayChecks[size_t(i)], &QCheckBox::clicked, this, &TFPref::MarkDisplay);
    }
    // The seventh check box is hidden but is still read and written with the other six.
    DisplayChecks[6]->setVisible(false);
    checks->addWidget(NamedLabel(page, "Lab_TypeDiag"));
    auto* diagRow = new QHBoxLayout;
    // The group is parented to the dialog and makes the three diagram radios exclusive among
    // themselves.
    auto* diagGroup = new QButtonGroup(this);
    static const char* const kDiagramPictures[] = {"Image1", "Image2", "Image12"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* radio = Named<QRadioButton>(page, qPrintable(QStringLiteral("TypeDiag%1").arg(i + 1)));
        TypeDiagButtons[size_t(i)] = radio;
        diagGroup->addButton(radio);
        diagRow->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &TFPref::MarkDisplay);
        // The picture of the kind of diagram, drawn by the score's own painter; a click on it
        // chooses its kind.
        auto* picture = new DiagramPicture(page, [this, radio] {
            if (!radio->isChecked())
                radio->setChecked(true);
            MarkDisplay();
        });
        picture->setObjectName(QString::fromLatin1(kDiagramPictures[i]));
        picture->setPixmap(QPixmap::fromImage(DiagramTypePicture(i + 1)));
        // The label takes the picture's exact size, 48 by 50 pixels from DiagramTypePicture.
        picture->setFixedSize(picture->pixmap().size());
        DiagramPictures[size_t(i)] = picture;
        diagRow->addWidget(picture);
        diagRow->addSpacing(8);
    }
    diagRow->addStretch(1);
    checks->addLayout(diagRow);
    auto* bars = new QGridLayout;
    // Both scale sliders map their positions straight to the stored values: 10 to 20 for one and 0
    // to 10 for the other.
    CoefPAff = TrackBar(page, "CoefPAff", 10, 20);
    CoefEspAff = TrackBar(page, "CoefEspAff", 0, 10);
    bars->addWidget(NamedLabel(page, "Lab_CoefPAff"), 0, 0);
    bars->addWidget(CoefPAff, 0, 1);
    bars->addWidget(NamedLabel(page, "Lab_CoefEspAff"), 1, 0);
    bars->addWidget(CoefEspAff, 1, 1);
    checks->addLayout(bars);
    connect(CoefPAff, &QSlider::valueChanged, this, &TFPref::MarkDisplay);
    connect(CoefEspAff, &QSlider::valueChanged, this, &TFPref::MarkDisplay);
    grid->addLayout(checks, 1, 0);

    // Styles, factory values, look, help.
    auto* bottom = new QHBoxLayout;
    DisplayDefault = Named<QPushButton>(page, "DisplayDefault");
    DisplayDefault->setAutoDefault(false);
    bottom->addWidget(DisplayDefault);
    // The user styles are numbered 1 to 3; number 0 is the settings in force, which FormActivate
    // loads with ReadDisplay(0).
    for (int s = 0; s < 3; ++s) {
        DisplayUser[size_t(s)] = Named<QPushButton>(page, qPrintable(QStringLiteral("DisplayUser%1").arg(s + 1)));
        SaveDisplayUser[size_t(s)] = Named<QPushButton>(page, qPrintable(QStringLiteral("SaveDisplayUser%1").arg(s + 1)));
        DisplayUser[size_t(s)]->setAutoDefault(false);
        SaveDisplayUser[size_t(s)]->setAutoDefault(false);
        SaveDisplayUser[size_t(s)]->setText(QStringLiteral("Save"));
        bottom->addWidget(DisplayUser[size_t(s)]);
        bottom->addWidget(SaveDisplayUser[size_t(s)]);
        connect(DisplayUser[size_t(s)], &QPushButton::clicked, this, [this, s] { DisplayUserClick(s + 1); });
        connect(SaveDisplayUser[size_t(s)], &QPushButton::clicked, this, [this, s] { SaveDisplayUserClick(s + 1); });
    }
    bottom->addStretch(1);
    BT_Look = Named<QPushButton>(page, "BT_Look");
    BT_Look->setAutoDefault(false);
    bottom->addWidget(BT_Look);
    BT_Aide[1] = MakePrefHelpButton(page, "BT_Aide2", DisplayHelpContext);
    bottom->addWidget(BT_Aide[1]);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(DisplayDefault, &QPushButton::clicked, this, &TFPref::DisplayDefaultClick);
    connect(BT_Look, &QPushButton::clicked, this, &TFPref::BT_LookClick);
}

void TFPref::BuildPrintTab()
{
    auto* page = Named<QWidget>(PageControle, "Printing");
    PageControle->addTab(page, QStringLiteral("Printing"));
    auto* grid = new QGridLayout(page);

    auto* edits = new QGridLayout;
    // Every print edit is limited to three digits, unlike the display edits, whose lengths come
    // from a table.
    for (int i = 0; i < TPrefPrint::EditCount; ++i) {
        PrintEdits[size_t(i)] = NumberEdit(page, PrintEditNames[i], 3);
        connect(PrintEdits[size_t(i)], &QLineEdit::textChanged, this, &TFPref::MarkPrint);
    }
    // Edits 0 to 3 take rows 0 to 3 and the two area radios take rows 4 and 5, so edits 4 and 5 go
    // to rows 6 and 7.
    for (int i = 0; i < 4; ++i) {
        const QByteArray label = QByteArray("Lab_") + PrintEditNames[i];
        edits->addWidget(NamedLabel(page, label.constData()), i, 0);
        edits->addWidget(PrintEdits[size_t(i)], i, 1);
    }
    FullPage_Prt = Named<QRadioButton>(page, "FullPage_Prt");
    SelectedArea_Prt = Named<QRadioButton>(page, "SelectedArea_Prt");
    edits->addWidget(FullPage_Prt, 4, 0, 1, 2);
    edits->addWidget(SelectedArea_Prt, 5, 0, 1, 2);
    for (int i = 4; i < 6; ++i) {
        const QByteArray label = QByteArray("Lab_") + PrintEditNames[i];
        edits->addWidget(NamedLabel(page, label.constData()), i + 2, 0);
        edits->addWidget(PrintEdits[size_t(i)], i + 2, 1);
    }
    Center_Prt = Named<QCheckBox>(page, "Center_Prt");
    TracerCadre_Prt = Named<QCheckBox>(page, "TracerCadre_Prt");
    edits->addWidget(Center_Prt, 8, 0, 1, 2);
    edits->addWidget(TracerCadre_Prt, 9, 0, 1, 2);
    ForceNbBars_Prt = Named<QComboBox>(page, "ForceNbBars_Prt");
    ForceNbBars_Prt->addItems(ForceNbBarsItems());
    // The combo box is placed in column 1 of row 10 with no label of its own.
    edits->addWidget(ForceNbBars_Prt, 10, 1);
    grid->addLayout(edits, 0, 0);
    // Switching between full page and area also enables or disables the area fields through
    // UpdateAreaControls.
    for (QRadioButton* radio : {FullPage_Prt, SelectedArea_Prt})
        connect(radio, &QRadioButton::clicked, this, [this] {
            MarkPrint();
            UpdateAreaControls();
        });
    for (QCheckBox* box : {Center_Prt, TracerCadre_Prt})
        connect(box, &QCheckBox::clicked, this, &TFPref::MarkPrint);
    connect(ForceNbBars_Prt, &QComboBox::currentIndexChanged, this, &TFPref::MarkPrint);

    auto* bars = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        // Eight offset sliders, each from -40 to 40, labelled by the same "Lab_" naming rule as
        // the edits.
        PrintTracks[size_t(i)] = TrackBar(page, PrintTrackNames[i], -40, 40);
        const QByteArray label = QByteArray("Lab_") + PrintTrackNames[i];
        bars->addWidget(NamedLabel(page, label.constData()), i, 0);
        bars->addWidget(PrintTracks[size_t(i)], i, 1);
        connect(PrintTracks[size_t(i)], &QSlider::valueChanged, this, &TFPref::MarkPrint);
    }
    CoefEspAff_Prt = TrackBar(page, "CoefEspAff_Prt", 0, 10);
    CoefPAff_Prt = TrackBar(page, "CoefPAff_Prt", 10, 20);
    bars->addWidget(NamedLabel(page, "Lab_CoefEspAff_Prt"), 8, 0);
    bars->addWidget(CoefEspAff_Prt, 8, 1);
    bars->addWidget(NamedLabel(page, "Lab_CoefPAff_Prt"), 9, 0);
    bars->addWidget(CoefPAff_Prt, 9, 1);
    connect(CoefEspAff_Prt, &QSlider::valueChanged, this, &TFPref::MarkPrint);
    connect(CoefPAff_Prt, &QSlider::valueChanged, this, &TFPref::MarkPrint);
    grid->addLayout(bars, 0, 1);

    auto* fonts = new QGridLayout;
    int row = 0;
    for (const FontRow& f : kPrintFontRows) {
        fonts->addWidget(NamedLabel(page, f.Label), row, 0);
        auto* button = Named<QPushButton>(page, qPrintable(QStringLiteral("Modifier") + PrintFontRoles[f.Role]));
        button->setText(QStringLiteral("..."));
        button->setAutoDefault(false);
        auto* sample = NamedLabel(page, qPrintable(QStringLiteral("LibEx") + PrintFontRoles[f.Role]));
        PrintFontButtons[size_t(f.Role)] = button;
        PrintFontSamples[size_t(f.Role)] = sample;
        fonts->addWidget(button, row, 1);
        fonts->addWidget(sample, row, 2);
        const int role = f.Role;
        connect(button, &QPushButton::clicked, this, [this, role] { ModifierPrintFont(role); });
        ++row;
    }
    grid->addLayout(fonts, 1, 0);

    auto* checks = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        PrintChecks[size_t(i)] = Named<QCheckBox>(page, PrintCheckNames[i]);
        // Two columns of six: check i goes to row i / 2 and column i % 2, so check 5 sits in row
        // 2, column 1.
        checks->addWidget(PrintChecks[size_t(i)], i / 2, i % 2);
        connect(PrintChecks[size_t(i)], &QCheckBox::clicked, this, &TFPref::MarkPrint);
    }
    BlackBlocks = Named<QCheckBox>(page, "BlackBlocks");
    // Hidden and placed below the twelve checks, yet read, written and kept by the default and
    // style buttons.
    BlackBlocks->setVisible(false);
    checks->addWidget(BlackBlocks, 6, 0, 1, 2);
    connect(BlackBlocks, &QCheckBox::clicked, this, &TFPref::MarkPrint);
    grid->addLayout(checks, 1, 1);

    auto* bottom = new QHBoxLayout;
    PrintDefault = Named<QPushButton>(page, "PrintDefault");
    PrintDefault->setAutoDefault(false);
    bottom->addWidget(PrintDefault);
    for (int s = 0; s < 3; ++s) {
        PrintUser[size_t(s)] = Named<QPushButton>(page, qPrintable(QStringLiteral("PrintUser%1").arg(s + 1)));
        SavePrintUser[size_t(s)] = Named<QPushButton>(page, qPrintable(QStringLiteral("SavePrintUser%1").arg(s + 1)));
        PrintUser[size_t(s)]->setAutoDefault(false);
        SavePrintUser[size_t(s)]->setAutoDefault(false);
        SavePrintUser[size_t(s)]->setText(QStringLiteral("Save"));
        bottom->addWidget(PrintUser[size_t(s)]);
        bottom->addWidget(SavePrintUser[size_t(s)]);
        connect(PrintUser[size_t(s)], &QPushButton::clicked, this, [this, s] { PrintUserClick(s + 1); });
        connect(SavePrintUser[size_t(s)], &QPushButton::clicked, this, [this, s] { SavePrintUserClick(s + 1); });
    }
    bottom->addStretch(1);
    BT_Look_Prt = Named<QPushButton>(page, "BT_Look_Prt");
    BT_Look_Prt->setAutoDefault(false);
    bottom->addWidget(BT_Look_Prt);
    BT_Aide[2] = MakePrefHelpButton(page, "BT_Aide3", PrintHelpContext);
    bottom->addWidget(BT_Aide[2]);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(PrintDefault, &QPushButton::clicked, this, &TFPref::PrintDefaultClick);
    connect(BT_Look_Prt, &QPushButton::clicked, this, &TFPref::BT_Look_PrtClick);
}

// ---------------------------------------------------------------------------------------------
// Texts

void TFPref::ApplyLanguage()
{
    auto set = [this](const QString& name, const QString& text) {
        // A name with no matching control is ignored. Labels, buttons and group boxes each get the
        // text through their own setter, and any other widget type is left as it is.
        if (auto* w = findChild<QWidget*>(name)) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(text);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                group->setTitle(text);
        }
    };
    auto tab = [this](int index, const QString& text) { PageControle->setTabText(index, text); };

    // Each missing section ends the method, so the texts of that section and of every later one
    // stay as built.
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (!dlg.found())
        return;
    BT_OK->setText(dlg.text(1));
    BT_Annuler->setText(dlg.text(2));
    // Every help button gets the same tooltip, text 5 of the shared dialog section.
    for (QToolButton* help : BT_Aide)
        help->setToolTip(dlg.text(5));

    const LanguageSection pref(QStringLiteral("DLG_PREF_000"));
    if (!pref.found())
        return;
    setWindowTitle(pref.text(1));
    tab(General, pref.text(2));
    set(QStringLiteral("StartingMusic"), pref.text(3));
    set(QStringLiteral("Music_Rien"), pref.text(4));
    // Kept as properties so the wave-file chooser can read the translated title and filter when it
    // opens.
    setProperty("waveTitle", pref.text(5));
    setProperty("waveFilter", pref.text(6) + QStringLiteral(" (*.WAV *.wav)"));
    const char* const generalNames[] = {"GroupScrolling", "ScrollingScreen", "ScrollingLine", "GroupMetronome",
                                        "Lab_Volume"};
    for (int i = 0; i < 5; ++i)
        set(QString::fromLatin1(generalNames[i]), pref.text(7 + i));
    set(QStringLiteral("DifferentMetronomeFirstSound"), pref.text(14));
    set(QStringLiteral("GroupPlay"), pref.text(16));
    set(QStringLiteral("GroupExport"), pref.text(17));
    // Play and export share the same texts, 18 for effects and 19 for repeats.
    PlayEffects->setText(pref.text(18));
    ExportEffects->setText(pref.text(18));
    PlayRepeats->setText(pref.text(19));
    ExportRepeats->setText(pref.text(19));
    const char* const bendNames[] = {"BendConfig", "LimitBend", "LibBendConfig", "GroupChord", "AlwaysAddBass"};
    for (int i = 0; i < 5; ++i)
        set(QString::fromLatin1(bendNames[i]), pref.text(20 + i));
    // The three factory-values buttons share text 25.
    for (QPushButton* b : {GeneralDefault, DisplayDefault, PrintDefault})
        b->setText(pref.text(25));

    // Display tab.
    tab(Display, pref.text(26));
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        set(QStringLiteral("Lab_") + QString::fromLatin1(DisplayEditNames[i]), pref.text(27 + i));
    set(QStringLiteral("Lab_FontNotes"), pref.text(35));
    set(QStringLiteral("Lab_FontAcc"), pref.text(36));
    set(QStringLiteral("Lab_FontTxt"), pref.text(37));
    set(QStringLiteral("Lab_FontNum"), pref.text(39));
    set(QStringLiteral("Lab_FontRenv"), pref.text(40));
    set(QStringLiteral("Lab_TypeDiag"), pref.text(41));
    // Colour labels take texts 42 to 48 and the display checks take texts 49 to 55, which is why
    // one loop of seven sets both.
    for (int i = 0; i < 7; ++i) {
        set(QStringLiteral("Lab_") + QString::fromLatin1(ColourNames[i]), pref.text(42 + i));
        DisplayChecks[size_t(i)]->setText(pref.text(49 + i));
    }
    set(QStringLiteral("Lab_CoefPAff"), pref.text(56));
    set(QStringLiteral("Lab_CoefEspAff"), pref.text(57));
    // The display and print style buttons share texts 58 to 60.
    for (int s = 0; s < 3; ++s) {
        DisplayUser[size_t(s)]->setText(pref.text(58 + s));
        PrintUser[size_t(s)]->setText(pref.text(58 + s));
    }
    BT_Look->setText(pref.text(61));

    // Printing tab.
    tab(Printing, pref.text(62));
    for (int i = 0; i < 4; ++i)
        set(QStringLiteral("Lab_") + QString::fromLatin1(PrintEditNames[i]), pref.text(63 + i));
    FullPage_Prt->setText(pref.text(67));
    SelectedArea_Prt->setText(pref.text(68));
    set(QStringLiteral("Lab_Largeur_Prt"), pref.text(69));
    set(QStringLiteral("Lab_Hauteur_Prt"), pref.text(70));
    Center_Prt->setText(pref.text(71));
    TracerCadre_Prt->setText(pref.text(72));
    for (int i = 0; i < 8; ++i)
        set(QStringLiteral("Lab_") + QString::fromLatin1(PrintTrackNames[i]), pref.text(73 + i));
    set(QStringLiteral("Lab_CoefEspAff_Prt"), pref.text(81));
    set(QStringLiteral("Lab_CoefPAff_Prt"), pref.text(82));
    const char* const printFontLabels[] = {"Lab_FontTitle_Prt", "Lab_FontAuteur_Prt", "Lab_FontComment_Prt",
                                           "Lab_FontNumPage_Prt", "Lab_FontNotes_Prt", "Lab_FontAcc_Prt",
                                           "Lab_FontTxt_Prt", "Lab_FontAccDiag_Prt"};
    // Eight print font labels take texts 83 to 90, and the repeat font label comes after them with
    // text 92.
    for (int i = 0; i < 8; ++i)
        set(QString::fromLatin1(printFontLabels[i]), pref.text(83 + i));
    set(QStringLiteral("Lab_FontRenv_Prt"), pref.text(92));
    for (int i = 0; i < 12; ++i)
        PrintChecks[size_t(i)]->setText(pref.text(93 + i));
    BlackBlocks->setText(pref.text(105));
    BT_Look_Prt->setText(pref.text(106));

    const LanguageSection follow(QStringLiteral("DLG300_PREF_000"));
    if (!follow.found())
        return;
    set(QStringLiteral("GroupNoteFollowing"), follow.text(1));
    NoteFollowingRectangle->setText(follow.text(2));
    NoteFollowingTriangle->setText(follow.text(3));
    NoteFollowingColor->setText(follow.text(4));

    const LanguageSection backup(QStringLiteral("DLG400_PREF_000"));
    if (!backup.found())
        return;
    set(QStringLiteral("GroupBackup"), backup.text(1));
    AutoBackup->setText(backup.text(2));
    set(QStringLiteral("Lab_actions"), backup.text(3));
    set(QStringLiteral("Lab_FontLyrics"), backup.text(4));
    set(QStringLiteral("Lab_FontLyrics_Prt"), backup.text(4));
    set(QStringLiteral("GroupUndoRedo"), backup.text(5));
    NoUndoRedo->setText(backup.text(6));

    // The same used string is passed to every call, so each button's choice can take account of
    // what the earlier ones took.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_Look, BT_Look_Prt})
        b->setText(AddAutoShortcut(b->text(), used));
    for (const char* name : {"StartingMusic", "GroupScrolling", "GroupMetronome", "GroupPlay", "GroupExport",
                             "GroupNoteFollowing", "GroupChord", "GroupBackup"})
        if (auto* group = findChild<QGroupBox*>(QString::fromLatin1(name)))
            group->setTitle(QLatin1Char(' ') + group->title() + QLatin1Char(' '));
}

// ---------------------------------------------------------------------------------------------
// Values in and out of the controls

TPrefGeneral TFPref::GeneralValues() const
{
    TPrefGeneral g;
    // 1, 2 and 3 for the three choices, or 0 when none is checked, which ShowGeneral can produce.
    g.StartingMusic = Music_LB->isChecked() ? 1 : Music_WAV->isChecked() ? 2 : Music_Rien->isChecked() ? 3 : 0;
    g.StartingFile = Music_File->text();
    // 1 for screen scrolling, 2 for line scrolling, and 0 when neither radio is checked.
    g.TypeScrolling = ScrollingLine->isChecked() ? 2 : ScrollingScreen->isChecked() ? 1 : 0;
    g.MetronomeVolume = MetronomeVolume2->value();
    g.DifferentMetronomeFirstSound = DifferentMetronomeFirstSound->isChecked();
    g.PlayEffects = PlayEffects->isChecked();
    g.PlayRepeats = PlayRepeats->isChecked();
    g.ExportEffects = ExportEffects->isChecked();
    g.ExportRepeats = ExportRepeats->isChecked();
    g.UseRMTF = UseRMTF->isChecked();
    g.AlwaysAddBass = AlwaysAddBass->isChecked();
    g.NoteFollowingRectangle = NoteFollowingRectangle->isChecked();
    g.NoteFollowingTriangle = NoteFollowingTriangle->isChecked();
    g.NoteFollowingColor = NoteFollowingColor->isChecked();
    g.AutoBackup = AutoBackup->isChecked();
    // The interval is kept as the combo box's text, and ShowGeneral finds it again by text.
    g.AutoBackupEvery = AutoBackupEvery->currentText();
    // The older build always reports undo as on, whatever the hidden box holds.
    g.NoUndoRedo = !OlderBuild() && NoUndoRedo->isChecked();
    g.LimitBend = LimitBend->isChecked();
    return g;
}

void TFPref::ShowGeneral(const TPrefGeneral& g)
{
    // The previous flag is saved and put back at the end rather than cleared, so a call made
    // inside another filling call keeps the outer suppression.
    const bool wasFilling = std::exchange(filling_, true);
    // Radio buttons of a group may all be off: exclusivity is lifted while they are set.
    for (QRadioButton* r : {Music_LB, Music_WAV, Music_Rien, ScrollingScreen, ScrollingLine})
        r->setAutoExclusive(false);
    Music_LB->setChecked(g.StartingMusic == 1);
    Music_WAV->setChecked(g.StartingMusic == 2);
    Music_Rien->setChecked(g.StartingMusic == 3);
    ScrollingScreen->setChecked(g.TypeScrolling == 1);
    ScrollingLine->setChecked(g.TypeScrolling == 2);
    for (QRadioButton* r : {Music_LB, Music_WAV, Music_Rien, ScrollingScreen, ScrollingLine})
        r->setAutoExclusive(true);
    Music_File->setText(g.StartingFile);
    UpdateMusicFileControls();
    MetronomeVolume2->setValue(g.MetronomeVolume);
    DifferentMetronomeFirstSound->setChecked(g.DifferentMetronomeFirstSound);
    PlayEffects->setChecked(g.PlayEffects);
    PlayRepeats->setChecked(g.PlayRepeats);
    ExportEffects->setChecked(g.ExportEffects);
    ExportRepeats->setChecked(g.ExportRepeats);
    UseRMTF->setChecked(g.UseRMTF);
    AlwaysAddBass->setChecked(g.AlwaysAddBass);
    NoteFollowingRectangle->setChecked(g.NoteFollowingRectangle);
    NoteFollowingTriangle->setChecked(g.NoteFollowingTriangle);
    NoteFollowingColor->setChecked(g.NoteFollowingColor);
    AutoBackup->setChecked(g.AutoBackup);
    // findText returns -1 for an interval not in the list, which leaves the combo box with no
    // selection.
    AutoBackupEvery->setCurrentIndex(AutoBackupEvery->findText(g.AutoBackupEvery));
    AutoBackupEvery->setEnabled(g.AutoBackup);
    NoUndoRedo->setChecked(g.NoUndoRedo);
    LimitBend->setChecked(g.LimitBend);
    filling_ = wasFilling;
}

TPrefDisplay TFPref::DisplayValues() const
{
    TPrefDisplay d;
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        d.Edits[size_t(i)] = DisplayEdits[size_t(i)]->text();
    // Fonts and colours come from the member arrays edited by the choosers, not from any control.
    d.Fonts = displayFonts_;
    d.Colours = colours_;
    for (int i = 0; i < 7; ++i)
        d.Checks[size_t(i)] = DisplayChecks[size_t(i)]->isChecked();
    d.CoefPAff = CoefPAff->value();
    d.CoefEspAff = CoefEspAff->value();
    // Stays 0 when none of the three radios is checked, otherwise 1 to 3.
    d.TypeDiag = 0;
    for (int i = 0; i < 3; ++i)
        if (TypeDiagButtons[size_t(i)]->isChecked())
            d.TypeDiag = i + 1;
    return d;
}

void TFPref::ShowDisplay(const TPrefDisplay& d)
{
    const bool wasFilling = std::exchange(filling_, true);
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        DisplayEdits[size_t(i)]->setText(d.Edits[size_t(i)]);
    displayFonts_ = d.Fonts;
    colours_ = d.Colours;
    for (int i = 0; i < 7; ++i) {
        DisplayChecks[size_t(i)]->setChecked(d.Checks[size_t(i)]);
        // Each colour sample is repainted from colours_, which was replaced just above.
        ShowColourSample(i);
    }
    for (int r = 0; r < ScreenFontCount; ++r)
        ShowDisplayFontSample(r);
    CoefPAff->setValue(d.CoefPAff);
    CoefEspAff->setValue(d.CoefEspAff);
    // A value outside 1..3 leaves whichever radio was checked before.
    if (d.TypeDiag >= 1 && d.TypeDiag <= 3)
        TypeDiagButtons[size_t(d.TypeDiag - 1)]->setChecked(true);
    filling_ = wasFilling;
}

TPrefPrint TFPref::PrintValues() const
{
    TPrefPrint p;
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        p.Edits[size_t(i)] = PrintEdits[size_t(i)]->text();
    p.FullPage = FullPage_Prt->isChecked();
    p.Center = Center_Prt->isChecked();
    p.TracerCadre = TracerCadre_Prt->isChecked();
    for (int i = 0; i < 8; ++i)
        p.Tracks[size_t(i)] = PrintTracks[size_t(i)]->value();
    p.CoefEspAff = CoefEspAff_Prt->value();
    p.CoefPAff = CoefPAff_Prt->value();
    p.Fonts = printFonts_;
    for (int i = 0; i < 12; ++i)
        p.Checks[size_t(i)] = PrintChecks[size_t(i)]->isChecked();
    // An empty combo box reports -1, which is stored as 0.
    p.ForceNbBars = std::max(0, ForceNbBars_Prt->currentIndex());
    p.BlackBlocks = BlackBlocks->isChecked();
    return p;
}

void TFPref::ShowPrint(const TPrefPrint& p)
{
    const bool wasFilling = std::exchange(filling_, true);
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        PrintEdits[size_t(i)]->setText(p.Edits[size_t(i)]);
    FullPage_Prt->setChecked(p.FullPage);
    // Both radios are set, so the pair always shows the stored choice even while exclusivity is
    // on.
    SelectedArea_Prt->setChecked(!p.FullPage);
    Center_Prt->setChecked(p.Center);
    TracerCadre_Prt->setChecked(p.TracerCadre);
    for (int i = 0; i < 8; ++i)
        PrintTracks[size_t(i)]->setValue(p.Tracks[size_t(i)]);
    CoefEspAff_Prt->setValue(p.CoefEspAff);
    CoefPAff_Prt->setValue(p.CoefPAff);
    printFonts_ = p.Fonts;
    for (int r = 0; r < PrintFontCount; ++r)
        ShowPrintFontSample(r);
    for (int i = 0; i < 12; ++i)
        PrintChecks[size_t(i)]->setChecked(p.Checks[size_t(i)]);
    ForceNbBars_Prt->setCurrentIndex(p.ForceNbBars);
    BlackBlocks->setChecked(p.BlackBlocks);
    // The enabled state of the area fields follows the full-page choice that was just set.
    UpdateAreaControls();
    filling_ = wasFilling;
}

void TFPref::ShowDisplayFontSample(int role)
{
    QLabel* label = DisplayFontSamples[size_t(role)];
    // Null for roles that have no row in the font table.
    if (!label)
        return;
    const TMyFont& f = displayFonts_[size_t(role)];
    label->setFont(ToQFont(f));
    label->setText(FontSampleText(f, DigitsSample(kDisplayFontRows, int(std::size(kDisplayFontRows)), role)));
}

void TFPref::ShowPrintFontSample(int role)
{
    QLabel* label = PrintFontSamples[size_t(role)];
    if (!label)
        return;
    const TMyFont& f = printFonts_[size_t(role)];
    label->setFont(ToQFont(f));
    label->setText(FontSampleText(f, DigitsSample(kPrintFontRows, int(std::size(kPrintFontRows)), role)));
}

void TFPref::ShowColourSample(int role)
{
    QFrame* sample = ColourSamples[size_t(role)];
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, WinColorToQColor(colours_[size_t(role)]));
    sample->setPalette(palette);
}

void TFPref::UpdateMusicFileControls()
{
    Music_File->setEnabled(Music_WAV->isChecked());
    BT_Ouvrir->setEnabled(Music_WAV->isChecked());
}

void TFPref::UpdateAreaControls()
{
    // In full-page mode the area size edits (indices 4 and 5), centring and frame drawing have no
    // effect and are disabled.
    const bool area = !FullPage_Prt->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(PrintEdits[4]), static_cast<QWidget*>(PrintEdits[5]),
                       static_cast<QWidget*>(Center_Prt), static_cast<QWidget*>(TracerCadre_Prt)})
        w->setEnabled(area);
}

void TFPref::MarkGeneral()
{
    // Programmatic fills run with filling_ set and are not counted as user changes.
    if (!filling_)
        GeneralChanged = true;
}

void TFPref::MarkDisplay()
{
    if (!filling_)
        DisplayChanged = true;
}

void TFPref::MarkPrint()
{
    if (!filling_)
        PrintChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Activation, OK, Cancel

void TFPref::FormActivate()
{
    activated_ = true;
    // The twelve track bars of the display and printing tabs: 18 pixels at 96 dots per inch
    // (never lower than the style can draw them).
    const int height = int(std::nearbyint(logicalDpiY() * 18.0 / 96.0));
    std::vector<QSlider*> bars(PrintTracks.begin(), PrintTracks.end());
    bars.insert(bars.end(), {CoefPAff, CoefEspAff, CoefEspAff_Prt, CoefPAff_Prt});
    for (QSlider* bar : bars)
        bar->setFixedHeight(std::max(height, bar->minimumSizeHint().height()));
    // Without a configuration the General tab keeps the states it was built with.
    if (Config)
        ShowGeneral(ReadGeneral(*Config));
    // Style 0 loads the settings in force, not a saved user style.
    ShowDisplay(ReadDisplay(0));
    ShowPrint(ReadPrint(0, Config.get()));
    // Cleared after loading, so only later edits count as changes.
    GeneralChanged = DisplayChanged = PrintChanged = false;
    // Snapshot of the settings in force, which reject restores if Look or Preview applied
    // anything.
    opened_.Take(Config.get());
    displayApplied_ = printApplied_ = false;
}

void TFPref::FillEmptyEditControls()
{
    TPrefDisplay d = DisplayValues();
    TPrefPrint p = PrintValues();
    // FillEmptyEdits fills in the struct copies; only edits whose text then differs are rewritten,
    // and each rewrite fires textChanged and marks its tab.
    FillEmptyEdits(d, p);
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        if (DisplayEdits[size_t(i)]->text() != d.Edits[size_t(i)])
            DisplayEdits[size_t(i)]->setText(d.Edits[size_t(i)]);
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        if (PrintEdits[size_t(i)]->text() != p.Edits[size_t(i)])
            PrintEdits[size_t(i)]->setText(p.Edits[size_t(i)]);
}

void TFPref::BT_OKClick()
{
    // Empty edits are filled first so the written values are complete; this can itself mark a tab
    // as changed.
    FillEmptyEditControls();
    if (GeneralChanged && Config)
        ApplyGeneral(GeneralValues(), *Config);
    if (DisplayChanged)
        WriteDisplay(DisplayValues(), 0);
    if (PrintChanged)
        WritePrint(PrintValues(), 0, Config.get());
    // The score is refreshed after every write, so it redraws with both new display and print
    // values in place.
    if (DisplayChanged)
        RefreshScoreAfterDisplayChange();
    accept();
}

// QDialog routes Escape and window closing through reject, so Cancel, Escape and the close box all
// restore the snapshot.
void TFPref::reject()
{
    // Cancel: what Look and Preview applied goes back to what was in force at the opening.
    if (displayApplied_ || printApplied_) {
        // The whole snapshot is restored, even when only one of the two tabs was applied early.
        opened_.Restore(Config.get());
        if (displayApplied_)
            RefreshScoreAfterDisplayChange();
        displayApplied_ = printApplied_ = false;
    }
    QDialog::reject();
}

void TFPref::BT_LookClick()
{
    FillEmptyEditControls();
    WriteDisplay(DisplayValues(), 0);
    // Look writes the display values while the dialog stays open; the flag lets Cancel undo this
    // write.
    displayApplied_ = true;
    RefreshScoreAfterDisplayChange();
}

void TFPref::BT_Look_PrtClick()
{
    FillEmptyEditControls();
    WritePrint(PrintValues(), 0, Config.get());
    printApplied_ = true;
    // When the preview opened this dialog, pressing OK writes all marked tabs and closes the
    // dialog, instead of opening a second preview.
    if (Config && Config->PrintPreviewOpen) {
        // Opened from the print preview: back to it as with OK.
        BT_OK->click();
        return;
    }
    PrintPreview();
}

// ---------------------------------------------------------------------------------------------
// Factory values and styles

void TFPref::GeneralDefaultClick()
{
    TPrefGeneral g = GeneralFactory();
    g.StartingFile = Music_File->text();   // the file name stays
    ShowGeneral(g);
    // Marked even when the factory values equal the current ones.
    GeneralChanged = true;
}

void TFPref::DisplayDefaultClick()
{
    ShowDisplay(DisplayFactory());
    DisplayChanged = true;
}

void TFPref::PrintDefaultClick()
{
    TPrefPrint p = PrintFactory();
    const TPrefPrint now = PrintValues();
    // The forced bar count and the black blocks option keep their current values; only the rest
    // returns to factory values.
    p.ForceNbBars = now.ForceNbBars;
    p.BlackBlocks = now.BlackBlocks;
    ShowPrint(p);
    PrintChanged = true;
}

void TFPref::DisplayUserClick(int style)
{
    if (style < 1 || style > 3)
        return;
    // Only styles 1 to 3 are accepted; loading a style marks the tab so that OK writes it to the
    // settings in force.
    ShowDisplay(ReadDisplay(style));
    DisplayChanged = true;
}

void TFPref::SaveDisplayUserClick(int style)
{
    if (style < 1 || style > 3)
        return;
    FillEmptyEditControls();
    // Saving a style writes it under its number only; it neither marks the tab nor changes the
    // settings in force.
    WriteDisplay(DisplayValues(), style);
}

void TFPref::PrintUserClick(int style)
{
    if (style < 1 || style > 3)
        return;
    // With a null configuration the style is read without the configuration that ReadPrint(0,
    // Config) uses.
    TPrefPrint p = ReadPrint(style, nullptr);
    const TPrefPrint now = PrintValues();
    p.ForceNbBars = now.ForceNbBars;
    p.BlackBlocks = now.BlackBlocks;
    ShowPrint(p);
    PrintChanged = true;
}

void TFPref::SavePrintUserClick(int style)
{
    if (style < 1 || style > 3)
        return;
    FillEmptyEditControls();
    WritePrint(PrintValues(), style, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Font, colour and file choosers

void TFPref::BT_OuvrirClick()
{
    // A missing chooser or a cancelled dialog yields an empty name, which leaves the field
    // unchanged.
    const QString file = ChooseWaveFile ? ChooseWaveFile() : QString();
    if (!file.isEmpty())
        Music_File->setText(file);
}

void TFPref::ModifierDisplayFont(int role)
{
    if (role < 0 || role >= ScreenFontCount || !ChooseFont)
        return;
    // The sample is redrawn whether or not a font was chosen.
    if (ChooseFont(displayFonts_[size_t(role)]))
        DisplayChanged = true;
    ShowDisplayFontSample(role);
}

void TFPref::ModifierPrintFont(int role)
{
    if (role < 0 || role >= PrintFontCount || !ChooseFont)
        return;
    if (ChooseFont(printFonts_[size_t(role)]))
        PrintChanged = true;
    ShowPrintFontSample(role);
}

void TFPref::ModifierColour(int role)
{
    if (role < 0 || role >= 7 || !ChooseColour)
        return;
    if (ChooseColour(colours_[size_t(role)]))
        DisplayChanged = true;
    ShowColourSample(role);
}

// ---------------------------------------------------------------------------------------------

PreferencesHandler SetPreferencesHandler(PreferencesHandler handler)
{
    // Returns the handler that was installed before, which may be empty.
    return std::exchange(Handler(), std::move(handler));
}

bool OpenPreferences(TFPref::Tab tab, QWidget* parent)
{
    TFPref dialog(parent);
    // The tab is selected before the dialog is shown or passed on, so the focus lambda also runs
    // for the starting tab.
    dialog.PageControle->setCurrentIndex(int(tab));
    if (Handler()) {
        // A handler never shows the dialog, so no show event loads the values; FormActivate is
        // called here, and the handler's return value is compared with QDialog::Accepted.
        dialog.FormActivate();
        return Handler()(dialog) == QDialog::Accepted;
    }
    return dialog.exec() == QDialog::Accepted;
}

QImage DiagramTypePicture(int type)
{
    // A C major chord, open strings and the nut, as the score draws it above a beat.
    TDiagramme chord;
    chord.BaseFret = 1;
    chord.Frets = {0, 1, 0, 2, 3, -1, -1};
    QImage picture(48, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    PainterCanvas canvas(&picture);
    // Types 1 to 3 draw the large, medium and small diagram; any other type returns a blank white
    // image.
    switch (type) {
    case 1:
        DrawChordDiagramLarge(chord, canvas, 6, 22, false, false, Qt::black);
        break;
    case 2:
        DrawChordDiagramMedium(chord, canvas, 8, 18, false, false, Qt::black);
        break;
    case 3:
        DrawChordDiagramSmall(chord, canvas, 10, 11, false, false, Qt::black);
        break;
    default:
        break;
    }
    return picture;
}
