/*
 * Runs the MIDI import tool window. OpenFile loads the file's track list into Import and shows
 * each entry as a checkable list row. Every command that uses the selection first calls
 * TakeChoices, which copies the check states, the two grid choices and the two options back into
 * Import. Preview, import and quick import then work from Import against the current song.
 * Commands that can open dialogs run under a ChildWindowsAbove guard for exactly their duration.
 * The window can shrink to a small "MIDI" tab and expand again.
 */
#include "midi/TFMIDIImport.h"

#include <array>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "midi/MidiImportPreview.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/SongFileIO.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// A picture of a note value whose click checks its radio button.
class NotePicture : public QLabel {
public:
    NotePicture(const char* name, const QString& text, QRadioButton* radio, QWidget* parent)
        : QLabel(text, parent)
        , radio_(radio)
    {
        setObjectName(QString::fromLatin1(name));
        setAlignment(Qt::AlignCenter);
        setMinimumWidth(28);
    }

protected:
    // Any mouse press, with any button, checks the radio button; the label reacts to nothing else.
    void mousePressEvent(QMouseEvent*) override { radio_->setChecked(true); }

private:
    QRadioButton* radio_;
};

// A tool button with auto-raise, drawn flat until the pointer is over it.
QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, the button does not become a default button when it gains focus.
    b->setAutoDefault(false);
    return b;
}

// While the import window runs a command, the modal windows the command opens (the file
// chooser, the track dialogs, message boxes) become the import window's own: the window
// manager keeps them above it, although it stays on top of the main window, and each is raised
// and made active once shown. A window already above the import window keeps its place.
class ChildWindowsAbove : public QObject {
public:
    // Filters every event of the application for as long as it lives. Since it is created for one
    // command and removed in its destructor, windows shown outside a command are left untouched.
    explicit ChildWindowsAbove(QWidget& owner) : owner_(owner) { QCoreApplication::instance()->installEventFilter(this); }
    ~ChildWindowsAbove() override { QCoreApplication::instance()->removeEventFilter(this); }
    ChildWindowsAbove(const ChildWindowsAbove&) = delete;
    ChildWindowsAbove& operator=(const ChildWindowsAbove&) = delete;

protected:
    // The show event comes before the window is mapped: its transient parent set here is the
    // one the window manager is given.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show events of widgets are looked at. Every path returns false, so the event is
        // always delivered as usual.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* shown = static_cast<QWidget*>(watched);
        // Only top-level modal windows other than the import window are handled; non-modal windows
        // keep their own parent.
        if (!shown->isWindow() || shown == &owner_ || shown->windowModality() == Qt::NonModal)
            return false;
        QWindow* owner = owner_.windowHandle();
        QWindow* handle = shown->windowHandle();
        // Re-parents only when both native windows exist and the owner is not already somewhere up
        // the shown window's chain. For example, a message box above a track dialog that is
        // already under the import window keeps the dialog as its parent.
        if (owner && handle && handle != owner && !TransientFor(handle, owner))
            handle->setTransientParent(owner);
        // The raise waits until the event loop runs, after the window is mapped. The QPointer
        // becomes null if the window is destroyed before then, and a window hidden in the meantime
        // is not raised.
        QTimer::singleShot(0, shown, [window = QPointer<QWidget>(shown)] {
            if (window && window->isVisible()) {
                window->raise();
                window->activateWindow();
            }
        });
        return false;
    }

private:
    // Walks up the transient-parent chain and returns true if the owner appears at any level, not
    // only as the direct parent.
    static bool TransientFor(const QWindow* window, const QWindow* owner)
    {
        for (const QWindow* p = window->transientParent(); p; p = p->transientParent())
            if (p == owner)
                return true;
        return false;
    }

    QWidget& owner_;
};

// Labels wrap their text; a bold label gets a bold copy of its own font.
QLabel* Label(QWidget* parent, const char* name, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// A tool window kept on top of the others and deleted when closed, so nothing may keep a pointer
// to it past Closed.
TFMIDIImport::TFMIDIImport(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFMIDIImport"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* main = new QHBoxLayout(this);

    // The list and its buttons.
    auto* left = new QVBoxLayout;
    Label_Pistes = Label(this, "Label_Pistes");
    ListePistes = new QListWidget(this);
    ListePistes->setObjectName(QStringLiteral("ListePistes"));
    auto* listButtons = new QHBoxLayout;
    BT_CheckAll = FlatButton(this, "BT_CheckAll", QStringLiteral("+"));
    BT_UnCkeckAll = FlatButton(this, "BT_UnCkeckAll", QStringLiteral("-"));
    BT_Play = FlatButton(this, "BT_Play", QStringLiteral("\u25B6"));
    BT_Stop = FlatButton(this, "BT_Stop", QStringLiteral("\u25A0"));
    BT_Ouvrir = FlatButton(this, "BT_Ouvrir", QStringLiteral("..."));
    // The buttons sit in the row in this order, with a stretch after them.
    for (QToolButton* b : {BT_CheckAll, BT_UnCkeckAll, BT_Play, BT_Stop, BT_Ouvrir})
        listButtons->addWidget(b);
    listButtons->addStretch();
    left->addWidget(Label_Pistes);
    left->addWidget(ListePistes, 1);
    left->addLayout(listButtons);

    // The two grids.
    auto grid = [this](QGroupBox*& group, const char* groupName, std::array<QRadioButton**, 4> radios,
                       std::array<const char*, 4> radioNames, std::array<const char*, 4> pictureNames) {
        group = new QGroupBox(this);
        group->setObjectName(QString::fromLatin1(groupName));
        auto* g = new QGridLayout(group);
        // The text of column i's picture; the radio buttons go in row 0 and their pictures in row
        // 1.
        static const char* const kValues[] = {"1/8", "1/16", "1/32", "1/64"};
        for (int i = 0; i < 4; ++i) {
            *radios[std::size_t(i)] = new QRadioButton(group);
            (*radios[std::size_t(i)])->setObjectName(QString::fromLatin1(radioNames[std::size_t(i)]));
            g->addWidget(*radios[std::size_t(i)], 0, i);
            g->addWidget(new NotePicture(pictureNames[std::size_t(i)], QString::fromLatin1(kValues[i]),
                                         *radios[std::size_t(i)], group),
                         1, i);
        }
    };
    // The radio button in column i is the one TakeChoices maps to cMidiImport::GridTicks[i], so
    // the order of these names sets the grid value each one chooses.
    grid(Group_NotePositionRound, "Group_NotePositionRound", {&CQuantizeP2, &CQuantizeP4, &CQuantizeP8, &CQuantizeP16},
         {"CQuantizeP2", "CQuantizeP4", "CQuantizeP8", "CQuantizeP16"}, {"Image5", "Image3", "Image2", "Image1"});
    grid(Group_NoteDurationRound, "Group_NoteDurationRound",
         {&CQuantizeD2, &CQuantizeD4, &CQuantizeD8, &CQuantizeD16},
         {"CQuantizeD2", "CQuantizeD4", "CQuantizeD8", "CQuantizeD16"}, {"Image12", "Image11", "Image10", "Image9"});
    // Each grid starts on its third column, the one shown as "1/32".
    CQuantizeP8->setChecked(true);
    CQuantizeD8->setChecked(true);
    CB_OptionsTranspose = new QCheckBox(this);
    CB_OptionsTranspose->setObjectName(QStringLiteral("CB_OptionsTranspose"));
    left->addWidget(Group_NotePositionRound);
    left->addWidget(Group_NoteDurationRound);
    left->addWidget(CB_OptionsTranspose);
    main->addLayout(left, 1);

    // Quick and step-by-step imports.
    auto* right = new QVBoxLayout;
    RzLabel_QuickImp = Label(this, "RzLabel_QuickImp", true);
    RzLabel_QuickImpDetail = Label(this, "RzLabel_QuickImpDetail");
    CB_TwoChannels = new QCheckBox(this);
    CB_TwoChannels->setObjectName(QStringLiteral("CB_TwoChannels"));
    // Left without text here; ApplyLanguage sets it and then adds a shortcut to it.
    VT_QuickImport = Button(this, "VT_QuickImport", QString());
    right->addWidget(RzLabel_QuickImp);
    right->addWidget(RzLabel_QuickImpDetail);
    right->addWidget(CB_TwoChannels);
    right->addWidget(VT_QuickImport);
    right->addSpacing(12);
    RzLabel_StepImp = Label(this, "RzLabel_StepImp", true);
    RzLabel_StepImpDetail = Label(this, "RzLabel_StepImpDetail");
    right->addWidget(RzLabel_StepImp);
    right->addWidget(RzLabel_StepImpDetail);
    // One step row: a numbered button fixed at 32 pixels, then a label that takes the rest of the
    // width.
    auto step = [this, right](QPushButton*& button, const char* name, const QString& number, QLabel*& label,
                              const char* labelName) {
        auto* row = new QHBoxLayout;
        button = Button(this, name, number);
        button->setFixedWidth(32);
        label = Label(this, labelName);
        row->addWidget(button);
        row->addWidget(label, 1);
        right->addLayout(row);
    };
    step(BT_TimeSignatureMap, "BT_TimeSignatureMap", QStringLiteral("1"), RzLabel_Step1, "RzLabel_Step1");
    step(BT_AddTrack, "BT_AddTrack", QStringLiteral("2"), RzLabel_Step2, "RzLabel_Step2");
    step(BT_Import, "BT_Import", QStringLiteral("3"), RzLabel_Step3, "RzLabel_Step3");
    right->addStretch();
    auto* bottom = new QHBoxLayout;
    BT_Aide = FlatButton(this, "BT_Aide", QStringLiteral("?"));
    BT_Reduce = FlatButton(this, "BT_Reduce", QStringLiteral("_"));
    BT_Close = Button(this, "BT_Close", QString());
    bottom->addWidget(BT_Aide);
    bottom->addWidget(BT_Reduce);
    bottom->addStretch();
    bottom->addWidget(BT_Close);
    right->addLayout(bottom);
    main->addLayout(right, 1);

    // The small tab shown while the window is reduced.
    Panel_Hide = new QWidget(this);
    Panel_Hide->setObjectName(QStringLiteral("Panel_Hide"));
    auto* hide = new QHBoxLayout(Panel_Hide);
    hide->setContentsMargins(0, 0, 0, 0);
    BT_Expand = FlatButton(Panel_Hide, "BT_Expand", QStringLiteral("MIDI"));
    hide->addWidget(BT_Expand);
    Panel_Hide->hide();

    // The commands that may open a window (a file chooser, the track dialogs, a message box)
    // open it above this window.
    auto above = [this](void (TFMIDIImport::*handler)()) {
        return [this, handler] {
            const ChildWindowsAbove guard(*this);
            (this->*handler)();
        };
    };
    connect(BT_CheckAll, &QToolButton::clicked, this, &TFMIDIImport::BT_CheckAllClick);
    connect(BT_UnCkeckAll, &QToolButton::clicked, this, &TFMIDIImport::BT_UnCkeckAllClick);
    connect(BT_Play, &QToolButton::clicked, this, above(&TFMIDIImport::BT_PlayClick));
    connect(BT_Stop, &QToolButton::clicked, this, above(&TFMIDIImport::BT_StopClick));
    connect(BT_Ouvrir, &QToolButton::clicked, this, above(&TFMIDIImport::BT_OuvrirClick));
    connect(BT_TimeSignatureMap, &QPushButton::clicked, this, above(&TFMIDIImport::BT_TimeSignatureMapClick));
    connect(BT_AddTrack, &QPushButton::clicked, this, above(&TFMIDIImport::BT_AddTrackClick));
    connect(BT_Import, &QPushButton::clicked, this, above(&TFMIDIImport::BT_ImportClick));
    connect(VT_QuickImport, &QPushButton::clicked, this, above(&TFMIDIImport::VT_QuickImportClick));
    // Goes through close(), so closeEvent stops the preview and emits Closed before
    // WA_DeleteOnClose deletes the window.
    connect(BT_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(BT_Reduce, &QToolButton::clicked, this, &TFMIDIImport::BT_ReduceClick);
    connect(BT_Expand, &QToolButton::clicked, this, &TFMIDIImport::BT_ExpandClick);
    connect(BT_Aide, &QToolButton::clicked, this, [] { MainWindow().ShowHelpTopic(HelpContext); });

    // Must run after every widget exists, because it sets their texts.
    ApplyLanguage();
    resize(500, 332);
}

TFMIDIImport::~TFMIDIImport() = default;

void TFMIDIImport::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    BT_Aide->setToolTip(dlg.text(5));
    // The Close text comes from the general section, so Close is labelled even when the import
    // section is missing.
    QString close = dlg.text(7);
    const LanguageSection s(QStringLiteral("DLG300_IMPM_000"));
    // When the import section is missing, every other text stays as it was: empty the first time,
    // with an empty caption.
    if (s.found()) {
        captionText_ = s.text(1);
        setWindowTitle(captionText_);
        Label_Pistes->setText(s.text(2));
        Group_NotePositionRound->setTitle(QLatin1Char(' ') + s.text(3) + QLatin1Char(' '));
        Group_NoteDurationRound->setTitle(QLatin1Char(' ') + s.text(4) + QLatin1Char(' '));
        CB_OptionsTranspose->setText(s.text(5));
        RzLabel_QuickImp->setText(s.text(6));
        RzLabel_QuickImpDetail->setText(s.text(7) + QLatin1Char(' ') + s.text(8));
        CB_TwoChannels->setText(s.text(9));
        VT_QuickImport->setText(s.text(10));
        RzLabel_StepImp->setText(s.text(11));
        RzLabel_StepImpDetail->setText(s.text(12));
        RzLabel_Step1->setText(s.text(13));
        RzLabel_Step2->setText(s.text(14));
        RzLabel_Step3->setText(s.text(15));
        BT_Expand->setToolTip(s.text(18));
        BT_Reduce->setToolTip(s.text(19));
        BT_CheckAll->setToolTip(s.text(22));
        BT_UnCkeckAll->setToolTip(s.text(23));
        BT_Play->setToolTip(s.text(24));
        BT_Stop->setToolTip(s.text(25));
        BT_Ouvrir->setToolTip(s.text(26) + QStringLiteral("..."));
    }
    // Both calls share one used string, Close's call first. The quick-import text is read back
    // from the button, so it is whatever the section set, or empty.
    QString used;
    BT_Close->setText(AddAutoShortcut(close, used));
    VT_QuickImport->setText(AddAutoShortcut(VT_QuickImport->text(), used));
}

// Shows the entries and sets the title even when loading fails; the caller receives the load
// result.
bool TFMIDIImport::OpenFile(const QString& path)
{
    Import.FileName = path;
    const bool ok = Import.LoadMidiTrackList();
    ShowEntries();
    setWindowTitle(captionText_ + QStringLiteral(" - ") + path);
    return ok;
}

// Rebuilds the list from Import.Entries so that row i is entry i, which TakeChoices depends on.
void TFMIDIImport::ShowEntries()
{
    ListePistes->clear();
    for (const MidiImportEntry& e : Import.Entries) {
        auto* item = new QListWidgetItem(e.Text, ListePistes);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TFMIDIImport::TakeChoices()
{
    // Stops at whichever is shorter, the list or the entries, so a row with no entry, or an entry
    // with no row, is skipped.
    for (int i = 0; i < ListePistes->count() && i < int(Import.Entries.size()); ++i)
        Import.Entries[std::size_t(i)].Checked = ListePistes->item(i)->checkState() == Qt::Checked;
    const QRadioButton* positions[] = {CQuantizeP2, CQuantizeP4, CQuantizeP8, CQuantizeP16};
    const QRadioButton* durations[] = {CQuantizeD2, CQuantizeD4, CQuantizeD8, CQuantizeD16};
    // When no radio button of a group is checked, that grid keeps its previous value.
    for (int i = 0; i < 4; ++i) {
        if (positions[i]->isChecked())
            Import.PositionGrid = cMidiImport::GridTicks[i];
        if (durations[i]->isChecked())
            Import.DurationGrid = cMidiImport::GridTicks[i];
    }
    Import.TransposeOctave = CB_OptionsTranspose->isChecked();
    Import.TwoChannels = CB_TwoChannels->isChecked();
}

// The engine given to the window, or the program's engine when none was given; null when neither
// exists.
cMidi* TFMIDIImport::PreviewEngine() const
{
    return Engine ? Engine : MidiEngine.get();
}

void TFMIDIImport::BT_CheckAllClick()
{
    Import.CheckAll(true);
    ShowEntries();
}

void TFMIDIImport::BT_UnCkeckAllClick()
{
    Import.CheckAll(false);
    ShowEntries();
}

void TFMIDIImport::BT_OuvrirClick()
{
    QString path;
    // The ChooseFile hook replaces the file dialog when it is set.
    if (ChooseFile)
        path = ChooseFile();
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("MIDI (*.mid *.midi)"));
    // An empty path, as from a cancelled dialog, leaves the current file and list unchanged.
    if (!path.isEmpty())
        OpenFile(path);
}

void TFMIDIImport::BT_TimeSignatureMapClick()
{
    // Does nothing without a current song, as do the track and import commands.
    if (CurrentSong)
        Import.ImportTitleAndSignatures(*CurrentSong);
}

void TFMIDIImport::BT_AddTrackClick()
{
    if (CurrentSong)
        CurrentSong->InsertTrackCommand();
}

void TFMIDIImport::BT_ImportClick()
{
    TakeChoices();
    // The list is refreshed only when ImportChecked returns true.
    if (CurrentSong && Import.ImportChecked(*CurrentSong))
        ShowEntries();
}

void TFMIDIImport::VT_QuickImportClick()
{
    TakeChoices();
    // With nothing checked, only the message is shown: playback keeps running and the song is
    // kept.
    if (Import.CheckedCount() == 0) {
        Import.ShowNothingChecked();
        return;
    }
    // Playback stops before the save question. If the user declines, the current song stays but
    // playback has already stopped.
    MainWindow().ExecuteStop();
    if (!MainWindow().AskSaveChanges())
        return;
    // Replaces the current song with a fresh empty one before importing into it.
    ReplaceCurrentSong(std::make_unique<cPartition>());
    CurrentSong->NewSong();
    CurrentSong->UpdateWindowTitle();
    CurrentSong->AfterCursorMove();
    Import.QuickImportInto(*CurrentSong);
    Midi().BuildMarkerMenus();
    // Clearing the history and pushing one snapshot makes the imported song the first undo state,
    // so undo cannot reach the replaced song.
    if (UndoHistory) {
        UndoHistory->Clear();
        UndoHistory->PushSnapshot(true);
    }
}

void TFMIDIImport::BT_PlayClick()
{
    TakeChoices();
    // Runs only when there is both an engine and a current song; TakeChoices runs first, so the
    // preview uses the current checks.
    if (cMidi* engine = PreviewEngine(); engine && CurrentSong)
        StartImportPreview(*engine, Import, *CurrentSong);
}

void TFMIDIImport::BT_StopClick()
{
    if (cMidi* engine = PreviewEngine())
        StopImportPreview(*engine);
}

void TFMIDIImport::BT_ReduceClick()
{
    // Hides every child widget except the tab; layouts are among the children but are not widgets,
    // so the cast skips them.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != Panel_Hide)
            w->setVisible(false);
    Panel_Hide->show();
    Panel_Hide->setGeometry(0, 0, 100, 30);
    // The fixed size matches the tab's 100 by 30 geometry.
    setFixedSize(100, 30);
}

void TFMIDIImport::BT_ExpandClick()
{
    Panel_Hide->hide();
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != Panel_Hide)
            w->setVisible(true);
    // Resets the minimum and maximum sizes to lift the fixed size set by BT_ReduceClick; otherwise
    // the resize could not grow the window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(502, 334);
}

void TFMIDIImport::closeEvent(QCloseEvent* event)
{
    // Stops the preview before Closed is emitted. Accepting the event lets the close go on, and
    // the window is then deleted.
    BT_StopClick();
    emit Closed();
    event->accept();
}
