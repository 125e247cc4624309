/*
 * Builds the song-information dialog with three tabs (song texts, lyrics, defaults for new songs)
 * and keeps a TLyricsApplier in step with the lyrics tab. Preset fills every field from a
 * TSongInfoValues and Read copies them back. presetting_ is raised during Preset, so the change
 * signals fired while the widgets are filled neither mark lines changed nor apply lyrics. While
 * the dialog is open, editing a lyrics line or its start bar flags that line in Applier.Changed
 * and, when auto-apply is checked, pushes the lyrics to the chosen track and repaints the view;
 * changing the top tab, changing the lyrics track and OK also apply. The first show starts the
 * applier from the current texts, so Preset should come before the dialog is shown.
 */
#include "app/TFPartitionProprietes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "model/Globals.h"

namespace {

// Every single-line song field gets the same length cap, cInformations::MaxTextLength, and the
// same minimum width.
QLineEdit* TextField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(cInformations::MaxTextLength);
    edit->setMinimumWidth(300);
    return edit;
}

// With tab-changes-focus set, Tab leaves the memo instead of inserting a tab character, so the
// form can be crossed from the keyboard.
QPlainTextEdit* Memo(QWidget* parent, const QString& name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    return memo;
}

// The Windows virtual-key code of a key press, for the keys the lyrics memos care about.
int VirtualKey(const QKeyEvent& e)
{
    // Keypad keys have their own codes. Keypad 5 gives 96 + 5 = 101, while the main-row 5 returns
    // Qt::Key_5, which is 0x35 = 53, the same as its virtual key. Minus is 109 on the keypad and
    // 189 otherwise.
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    default: break;
    }
    if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9)
        return keypad ? 96 + (e.key() - Qt::Key_0) : e.key();
    // Letters are their capitals, as the virtual-key codes are; the window system's native code
    // is not (X11 gives keysyms, which collide with other keys' codes).
    return e.key() & 0xFFFF;
}

} // namespace

// song_ is a reference, so the song must outlive the dialog; the applier is given the same song.
TFPartitionProprietes::TFPartitionProprietes(cPartition& song, QWidget* parent)
    : QDialog(parent), Applier(song), song_(song)
{
    setObjectName(QStringLiteral("TFPartitionProprietes"));
    setWindowTitle(QStringLiteral("Score Information"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1);

    // Score information.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout(TabSheet1);
    Title = TextField(TabSheet1, "Title");
    SubTitle = TextField(TabSheet1, "SubTitle");
    Artist = TextField(TabSheet1, "Artist");
    Album = TextField(TabSheet1, "Album");
    Author = TextField(TabSheet1, "Author");
    Copyright = TextField(TabSheet1, "Copyright");
    Tab = TextField(TabSheet1, "Tab");
    Instructions = TextField(TabSheet1, "Instructions");
    Notice = Memo(TabSheet1, QStringLiteral("Notice"));
    TripletFeel = new QCheckBox(QStringLiteral("Triplet feel"), TabSheet1);
    TripletFeel->setObjectName(QStringLiteral("TripletFeel"));
    // labels1 and names1 run in the same order as fields1 and as the language entries 3 to 11 used
    // in ApplyLanguage. The defaults tab reuses them from index 2, so reordering one array means
    // reordering all of them.
    const char* const labels1[] = {"Title :",     "Subtitle :",  "Artist :",       "Album :",
                                   "Author :",    "Copyright :", "Tablature :",    "Instructions :",
                                   "Notice :"};
    const char* const names1[] = {"Lab_Titre",  "Lab_SousTitre", "Lab_Artiste", "Lab_Album",       "Lab_Auteur",
                                  "Lab_Copyright", "Lab_Tab",   "Lab_Instructions", "Lab_Notice"};
    QWidget* fields1[] = {Title, SubTitle, Artist, Album, Author, Copyright, Tab, Instructions, Notice};
    for (int i = 0; i < 9; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels1[i]), TabSheet1);
        label->setObjectName(QString::fromLatin1(names1[i]));
        label->setBuddy(fields1[i]);
        form->addRow(label, fields1[i]);
    }
    // An empty label puts the check box in the field column, lined up with the edits.
    form->addRow(QString(), TripletFeel);
    PageControl1->addTab(TabSheet1, QStringLiteral("Score Information"));

    // Lyrics.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* lyrics = new QVBoxLayout(TabSheet3);
    auto* trackRow = new QHBoxLayout;
    Lab_ApplyOn = new QLabel(QStringLiteral("Lyrics track :"), TabSheet3);
    Lab_ApplyOn->setObjectName(QStringLiteral("Lab_ApplyOn"));
    Ed_TrackNumber = new QComboBox(TabSheet3);
    Ed_TrackNumber->setObjectName(QStringLiteral("Ed_TrackNumber"));
    Lab_ApplyOn->setBuddy(Ed_TrackNumber);
    Lab_ClickOK = new QLabel(QStringLiteral("Click OK to keep the lyrics."), TabSheet3);
    Lab_ClickOK->setObjectName(QStringLiteral("Lab_ClickOK"));
    trackRow->addWidget(Lab_ApplyOn);
    trackRow->addWidget(Ed_TrackNumber);
    trackRow->addStretch(1);
    trackRow->addWidget(Lab_ClickOK);
    lyrics->addLayout(trackRow);
    PageControl_Lyrics = new QTabWidget(TabSheet3);
    PageControl_Lyrics->setObjectName(QStringLiteral("PageControl_Lyrics"));
    lyrics->addWidget(PageControl_Lyrics);
    // Each lyrics line gets its own page whose widgets carry the suffix j + 1 (Line1, Start1,
    // Lyrics1, and so on). The lambdas capture j by value, so each signal reports its own line.
    for (int j = 0; j < Lines; ++j) {
        const QString n = QString::number(j + 1);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Line") + n);
        auto* v = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        Lab_StartFrom[j] = new QLabel(QStringLiteral("Start from bar :"), page);
        Lab_StartFrom[j]->setObjectName(QStringLiteral("Lab_StartFrom") + n);
        Start[j] = new QComboBox(page);
        Start[j]->setObjectName(QStringLiteral("Start") + n);
        top->addWidget(Lab_StartFrom[j]);
        top->addWidget(Start[j]);
        top->addStretch(1);
        Edition_Couper[j] = new QToolButton(page);
        Edition_Copier[j] = new QToolButton(page);
        Edition_Coller[j] = new QToolButton(page);
        const char* const actions[] = {"Edition_Couper", "Edition_Copier", "Edition_Coller"};
        const char* const captions[] = {"Cut", "Copy", "Paste"};
        QToolButton* buttons[] = {Edition_Couper[j], Edition_Copier[j], Edition_Coller[j]};
        for (int b = 0; b < 3; ++b) {
            buttons[b]->setObjectName(QString::fromLatin1(actions[b]) + n);
            buttons[b]->setText(QString::fromLatin1(captions[b]));
            buttons[b]->setToolTip(QString::fromLatin1(captions[b]));
            // Without focus, a click on cut, copy or paste leaves keyboard focus in the memo whose
            // text it acts on.
            buttons[b]->setFocusPolicy(Qt::NoFocus);
            top->addWidget(buttons[b]);
        }
        v->addLayout(top);
        Lyrics[j] = Memo(page, QStringLiteral("Lyrics") + n);
        // The filter sees each key press before the memo handles it, so lastKey_ already holds the
        // key when the resulting textChanged reaches LyricsChange.
        Lyrics[j]->installEventFilter(this);
        v->addWidget(Lyrics[j]);
        Lab_UseHelp[j] = new QLabel(QStringLiteral("Tips: Read help for \" - \", \" + \" and \" [...] \" special keys using."), page);
        Lab_UseHelp[j]->setObjectName(QStringLiteral("Lab_UseHelp") + n);
        v->addWidget(Lab_UseHelp[j]);
        PageControl_Lyrics->addTab(page, QStringLiteral("Line ") + n);
        connect(Lyrics[j], &QPlainTextEdit::textChanged, this, [this, j] { LyricsChange(j); });
        connect(Start[j], &QComboBox::currentIndexChanged, this, [this, j] { StartChange(j); });
        connect(Edition_Couper[j], &QToolButton::clicked, this, [this, j] { Lyrics[j]->cut(); });
        connect(Edition_Copier[j], &QToolButton::clicked, this, [this, j] { Lyrics[j]->copy(); });
        connect(Edition_Coller[j], &QToolButton::clicked, this, [this, j] { Lyrics[j]->paste(); });
    }
    // The apply button and the auto-apply box are hidden, yet the box still decides whether edits
    // apply at once, and done() saves its state.
    BT_ApplyLyrics = MakeButton(TabSheet3, "BT_ApplyLyrics", QStringLiteral("Apply!"));
    BT_ApplyLyrics->hide();
    CB_AutoApplyLyrics = new QCheckBox(QStringLiteral("Auto Apply"), TabSheet3);
    CB_AutoApplyLyrics->setObjectName(QStringLiteral("CB_AutoApplyLyrics"));
    CB_AutoApplyLyrics->hide();
    connect(BT_ApplyLyrics, &QPushButton::clicked, this, [this] { ApplyLyrics(); });
    connect(CB_AutoApplyLyrics, &QCheckBox::clicked, this, [this] { ApplyLyrics(); });
    connect(Ed_TrackNumber, &QComboBox::currentIndexChanged, this, [this] { Ed_TrackNumberChange(); });
    // Switching between lyrics pages applies only when auto-apply is checked.
    connect(PageControl_Lyrics, &QTabWidget::currentChanged, this, [this] {
        if (CB_AutoApplyLyrics->isChecked())
            ApplyLyrics();
    });
    PageControl1->addTab(TabSheet3, QStringLiteral("Lyrics"));

    // Default information.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* form2 = new QFormLayout(TabSheet2);
    Artist_Def = TextField(TabSheet2, "Artist_Def");
    Album_Def = TextField(TabSheet2, "Album_Def");
    Author_Def = TextField(TabSheet2, "Author_Def");
    Copyright_Def = TextField(TabSheet2, "Copyright_Def");
    Tab_Def = TextField(TabSheet2, "Tab_Def");
    Instructions_Def = TextField(TabSheet2, "Instructions_Def");
    Notice_Def = Memo(TabSheet2, QStringLiteral("Notice_Def"));
    TripletFeel_Def = new QCheckBox(QStringLiteral("Triplet feel"), TabSheet2);
    TripletFeel_Def->setObjectName(QStringLiteral("TripletFeel_Def"));
    QWidget* fields2[] = {Artist_Def, Album_Def, Author_Def, Copyright_Def, Tab_Def, Instructions_Def, Notice_Def};
    for (int i = 0; i < 7; ++i) {
        // The defaults tab has no title or subtitle, so it takes labels from index 2 (Artist
        // onward). The "2" suffix on the object names lets ApplyLanguage find these copies.
        auto* label = new QLabel(QString::fromLatin1(labels1[i + 2]), TabSheet2);
        label->setObjectName(QString::fromLatin1(names1[i + 2]) + QStringLiteral("2"));
        form2->addRow(label, fields2[i]);
    }
    form2->addRow(QString(), TripletFeel_Def);
    Label_Defaut = new QLabel(QStringLiteral("These values are given to every new song."), TabSheet2);
    Label_Defaut->setObjectName(QStringLiteral("Label_Defaut"));
    form2->addRow(Label_Defaut);
    PageControl1->addTab(TabSheet2, QStringLiteral("Default Information"));
    // Changing the top tab always applies pending lyrics, whatever the auto-apply state. Entering
    // the lyrics tab also moves the song cursor to the chosen track and focuses the track list.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        ApplyLyrics();
        if (PageControl1->widget(index) == TabSheet3) {
            TabSheet3Enter();
            Ed_TrackNumber->setFocus();
        }
    });

    AddHelpOkCancelRow(this, main, HelpContext, BT_Aide, BT_OK, BT_Annuler);
    PageControl1->setCurrentIndex(0);
    ApplyLanguage();
}

void TFPartitionProprietes::ApplyLanguage()
{
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler, BT_Aide)) {
        const LanguageSection info(QStringLiteral("DLG300_SCORE_INFO_000"));
        if (info.found()) {
            setWindowTitle(info.text(1));
            // The window title and the first tab share entry 1.
            PageControl1->setTabText(PageControl1->indexOf(TabSheet1), info.text(1));
            PageControl1->setTabText(PageControl1->indexOf(TabSheet2), info.text(2));
            const char* const names[] = {"Lab_Titre",     "Lab_SousTitre", "Lab_Artiste",      "Lab_Album",
                                         "Lab_Auteur",    "Lab_Copyright", "Lab_Tab",          "Lab_Instructions",
                                         "Lab_Notice"};
            // Each of entries 3 to 11 goes both to the main label and to its "2" copy. Title and
            // Subtitle have no copy, so findChild returns null for them and they are skipped.
            // Entry 12 is the triplet-feel text and entry 13 the defaults note.
            for (int i = 0; i < 9; ++i) {
                if (auto* l = findChild<QLabel*>(QString::fromLatin1(names[i])))
                    l->setText(info.text(3 + i));
                if (auto* l = findChild<QLabel*>(QString::fromLatin1(names[i]) + QStringLiteral("2")))
                    l->setText(info.text(3 + i));
            }
            TripletFeel->setText(info.text(12));
            TripletFeel_Def->setText(info.text(12));
            Label_Defaut->setText(info.text(13));
            const LanguageSection lyr(QStringLiteral("DLG400_SCORE_INFO_000"));
            if (lyr.found()) {
                PageControl1->setTabText(PageControl1->indexOf(TabSheet3), lyr.text(1));
                Lab_ApplyOn->setText(lyr.text(2));
                Lab_ClickOK->setText(lyr.text(3));
                for (int j = 0; j < Lines; ++j) {
                    // Entry 4 is a template whose first "%s" takes the line number; the third page
                    // (j = 2) gets "3".
                    PageControl_Lyrics->setTabText(
                        j, ReplaceFirst(lyr.text(4), QStringLiteral("%s"), QString::number(j + 1)));
                    Lab_StartFrom[j]->setText(lyr.text(5));
                    Lab_UseHelp[j]->setText(lyr.text(6));
                    Edition_Couper[j]->setToolTip(lyr.text(7));
                    Edition_Copier[j]->setToolTip(lyr.text(8));
                    Edition_Coller[j]->setToolTip(lyr.text(9));
                }
            }
        }
    }
    QString used;
    // Only OK and Cancel get automatic shortcuts; the help button keeps its text.
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFPartitionProprietes::Preset(const TSongInfoValues& values)
{
    // Held for the whole fill, because clear, addItem, setCurrentIndex and setPlainText below all
    // fire the signals wired in the constructor.
    presetting_ = true;
    const cInformations& in = values.Info;
    Title->setText(in.Title);
    SubTitle->setText(in.SubTitle);
    Artist->setText(in.Artist);
    Album->setText(in.Album);
    Author->setText(in.Author);
    Copyright->setText(in.Copyright);
    Tab->setText(in.Tab);
    Instructions->setText(in.Instructions);
    // The notice is stored as a list of lines; it is joined with newlines here and split on
    // newlines again in Read.
    Notice->setPlainText(in.Notice.join(QLatin1Char('\n')));
    TripletFeel->setChecked(in.TripletFeel);
    const cInformations& d = values.Defaults;
    Artist_Def->setText(d.Artist);
    Album_Def->setText(d.Album);
    Author_Def->setText(d.Author);
    Copyright_Def->setText(d.Copyright);
    Tab_Def->setText(d.Tab);
    Instructions_Def->setText(d.Instructions);
    Notice_Def->setPlainText(d.Notice.join(QLatin1Char('\n')));
    TripletFeel_Def->setChecked(d.TripletFeel);
    // Index 0 is an empty entry meaning no lyrics track, and track t sits at index t, so
    // LyricsTrackIndex equals the track number.
    Ed_TrackNumber->clear();
    Ed_TrackNumber->addItem(QString());
    for (int t = 1; t <= values.TrackCount; ++t)
        Ed_TrackNumber->addItem(QString::number(t));
    Ed_TrackNumber->setCurrentIndex(values.LyricsTrackIndex);
    for (int j = 0; j < Lines; ++j) {
        Start[j]->clear();
        // Bar b sits at index b - 1, so a StartIndex of 0 means bar 1.
        for (int b = 1; b <= values.BarCount; ++b)
            Start[j]->addItem(QString::number(b));
        Start[j]->setCurrentIndex(values.StartIndex[j]);
        Lyrics[j]->setPlainText(in.LyricsLines[j]);
    }
    presetting_ = false;
}

void TFPartitionProprietes::Read(TSongInfoValues& values) const
{
    auto lines = [](const QPlainTextEdit* memo) {
        const QString text = memo->toPlainText();
        // Splitting an empty string yields one empty line, so an empty memo is turned into an
        // empty list instead.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    };
    cInformations& in = values.Info;
    in.Title = Title->text();
    in.SubTitle = SubTitle->text();
    in.Artist = Artist->text();
    in.Album = Album->text();
    in.Author = Author->text();
    in.Copyright = Copyright->text();
    in.Tab = Tab->text();
    in.Instructions = Instructions->text();
    in.Notice = lines(Notice);
    in.TripletFeel = TripletFeel->isChecked();
    cInformations& d = values.Defaults;
    d.Artist = Artist_Def->text();
    d.Album = Album_Def->text();
    d.Author = Author_Def->text();
    d.Copyright = Copyright_Def->text();
    d.Tab = Tab_Def->text();
    d.Instructions = Instructions_Def->text();
    d.Notice = lines(Notice_Def);
    d.TripletFeel = TripletFeel_Def->isChecked();
    // currentIndex is -1 when nothing is selected; clamping maps that to 0, the no-track entry.
    values.LyricsTrackIndex = std::max(0, Ed_TrackNumber->currentIndex());
    values.StartIndex = StartIndexes();
    in.LyricsLines = LineTexts();
}

std::array<QString, TFPartitionProprietes::Lines> TFPartitionProprietes::LineTexts() const
{
    std::array<QString, Lines> out;
    for (int j = 0; j < Lines; ++j)
        out[j] = Lyrics[j]->toPlainText();
    return out;
}

std::array<int, TFPartitionProprietes::Lines> TFPartitionProprietes::StartIndexes() const
{
    std::array<int, Lines> out{};
    for (int j = 0; j < Lines; ++j)
        out[j] = std::max(0, Start[j]->currentIndex());
    return out;
}

// activated_ is never cleared, so FormActivate, and with it Applier.Start, runs on the first show
// only, even if the same dialog is shown again.
void TFPartitionProprietes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFPartitionProprietes::FormActivate()
{
    // Auto-apply is switched on at first show. Applier.Start then gets the line texts and track
    // index as they stand after Preset.
    CB_AutoApplyLyrics->setChecked(true);
    Title->setFocus();
    Title->selectAll();
    Applier.Start(LineTexts(), std::max(0, Ed_TrackNumber->currentIndex()));
}

void TFPartitionProprietes::ApplyLyrics()
{
    const int track = std::max(0, Ed_TrackNumber->currentIndex());
    // When Apply reports nothing applied, the view is left untouched.
    if (!Applier.Apply(track, LineTexts(), StartIndexes()))
        return;
    // Only a view showing every track, or one whose cursor is on the target track, has anything
    // new to show, so other cases skip the repaint.
    if (View().MultiTrack() || track == song_.Cursor.TrackNo) {
        View().TrackChanged(song_.TrackAt(track));
        View().ForceRepaint();
        View().Paint();
    }
}

bool TFPartitionProprietes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int j = 0; j < Lines; ++j)
            if (watched == Lyrics[j])
                LyricsKeyDown(j, VirtualKey(*static_cast<QKeyEvent*>(event)));
    }
    // Always falls through to the base filter, so the key still reaches the memo after being
    // recorded.
    return QDialog::eventFilter(watched, event);
}

void TFPartitionProprietes::LyricsKeyDown(int, int virtualKey)
{
    // Only the last key is kept, shared by all lines; the line argument is not used.
    lastKey_ = virtualKey;
}

void TFPartitionProprietes::LyricsChange(int line)
{
    if (presetting_)
        return;
    // The line is flagged even when nothing applies now, so a later apply (tab change, track
    // change, OK) still picks it up.
    Applier.Changed[line] = true;
    // AppliesAtKey decides which last keys make a text change apply at once.
    if (CB_AutoApplyLyrics->isChecked() && TLyricsApplier::AppliesAtKey(lastKey_))
        ApplyLyrics();
}

void TFPartitionProprietes::StartChange(int line)
{
    if (presetting_)
        return;
    Applier.Changed[line] = true;
    if (CB_AutoApplyLyrics->isChecked())
        ApplyLyrics();
}

void TFPartitionProprietes::MoveCursorToChosenTrack()
{
    // The song's own track move brings the mixer, the score and the track grid along.
    song_.GoToTrack(Ed_TrackNumber->currentIndex());
}

void TFPartitionProprietes::Ed_TrackNumberChange()
{
    if (presetting_)
        return;
    const int track = Ed_TrackNumber->currentIndex();
    // Choosing a track moves the cursor there before re-applying every line. Choosing the empty
    // entry only re-applies and repaints, because there is no track change to redraw the score.
    if (track > 0) {
        MoveCursorToChosenTrack();
        Applier.MarkAllChanged();
        ApplyLyrics();
    } else {
        Applier.MarkAllChanged();
        ApplyLyrics();
        View().ForceRepaint();
        View().Paint();
    }
}

void TFPartitionProprietes::TabSheet3Enter()
{
    const int track = Ed_TrackNumber->currentIndex();
    // The cursor moves only when the chosen track differs from the one it is on.
    if (track > 0 && track != song_.Cursor.TrackNo)
        MoveCursorToChosenTrack();
}

void TFPartitionProprietes::accept()
{
    // Applies pending edits before closing, since auto-apply may be off or the last key may not
    // have triggered an apply.
    ApplyLyrics();
    QDialog::accept();
}

void TFPartitionProprietes::done(int result)
{
    // done runs for OK and Cancel alike, so the auto-apply state is saved either way when a Config
    // exists.
    if (Config)
        Config->AutoApplyLyrics = CB_AutoApplyLyrics->isChecked();
    QDialog::done(result);
}
