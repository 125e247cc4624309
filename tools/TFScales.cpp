/*
 * Implements the scales dialog: a list of 12 tonics and a list of scales loaded from a table file,
 * degree buttons that play single degrees, a diagram image, and a scale-finder panel that ranks
 * scales against bars of the cursor track. Selecting a tonic or scale calls ShowSelectedScale,
 * which fills the degree buttons and diagram and pushes the scale's notes to the fretboard and
 * pitches to the keyboard. When shown, the dialog switches both views into their scale mode and
 * restores the listen setting. Every way of closing passes through done, which saves that setting
 * and hides the finder.
 */
#include "tools/TFScales.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cMesure.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "tools/NoteNames.h"
#include "tools/TFFretBoard.h"
#include "tools/TFKeyBoard.h"
#include "tools/ToolListen.h"

TFScales::TFScales(TFFretBoard* fretBoard, TFKeyBoard* keyBoard, QWidget* parent)
    : QDialog(parent), fretBoard_(fretBoard), keyBoard_(keyBoard)
{
    setObjectName(QStringLiteral("ScalesWindow"));
    setWindowTitle(QStringLiteral("Scales"));
    auto* column = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    listTonique_ = new QListWidget(this);
    listTonique_->setObjectName(QStringLiteral("ListTonique"));
    // The 12 rows are pitch classes 0 to 11, and the row number is the tonic passed on everywhere
    // else.
    listTonique_->setFixedWidth(50);
    for (int t = 0; t < 12; ++t)
        listTonique_->addItem(PitchClassName(t, false));
    listGamme_ = new QListWidget(this);
    listGamme_->setObjectName(QStringLiteral("ListGamme"));
    lists->addWidget(listTonique_);
    lists->addWidget(listGamme_, 1);
    column->addLayout(lists);

    auto* degreeRow = new QHBoxLayout;
    boutonSon_ = new QToolButton(this);
    boutonSon_->setObjectName(QStringLiteral("BoutonSon"));
    boutonSon_->setCheckable(true);
    boutonSon_->setText(QString::fromUtf8("\u266A"));
    boutonSon_->setToolTip(QStringLiteral("Listen"));
    degreeRow->addWidget(boutonSon_);
    // Each degree button stays hidden until a scale with that many degrees is shown. Its 1-based
    // tag is the degree PlayScale plays, while 0 plays the whole scale.
    for (int k = 0; k < 12; ++k) {
        degrees_[k] = new QToolButton(this);
        degrees_[k]->setObjectName(QStringLiteral("Dg%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        degrees_[k]->setToolTip(QStringLiteral("Listen"));
        degrees_[k]->setFixedWidth(30);
        degrees_[k]->hide();
        const int tag = k + 1;
        connect(degrees_[k], &QToolButton::pressed, this, [this, tag] { PlayScale(tag); });
        degreeRow->addWidget(degrees_[k]);
    }
    degreeRow->addStretch(1);
    column->addLayout(degreeRow);
    img_ = new QLabel(this);
    img_->setObjectName(QStringLiteral("Img"));
    img_->setFixedSize(327, 49);
    column->addWidget(img_);

    auto* finderRow = new QHBoxLayout;
    btScaleFinder_ = new QToolButton(this);
    btScaleFinder_->setObjectName(QStringLiteral("BT_ScaleFinder"));
    btScaleFinder_->setCheckable(true);
    btScaleFinder_->setText(QStringLiteral("Scale Finder   >>"));
    finderRow->addWidget(btScaleFinder_);
    finderRow->addStretch(1);
    btClose_ = new QPushButton(QStringLiteral("&Close"), this);
    btClose_->setObjectName(QStringLiteral("BT_Close"));
    finderRow->addWidget(btClose_);
    column->addLayout(finderRow);

    finderPanel_ = new QWidget(this);
    auto* grid = new QGridLayout(finderPanel_);
    labFrom_ = new QLabel(QStringLiteral("Analyse from Bar:"), finderPanel_);
    labTo_ = new QLabel(QStringLiteral("to"), finderPanel_);
    edFrom_ = new QLineEdit(finderPanel_);
    edFrom_->setObjectName(QStringLiteral("Ed_RechFrom"));
    edTo_ = new QLineEdit(finderPanel_);
    edTo_->setObjectName(QStringLiteral("Ed_RechTo"));
    btAnalyse_ = new QPushButton(QStringLiteral("Find!"), finderPanel_);
    btAnalyse_->setObjectName(QStringLiteral("BT_Analyse"));
    listFinder_ = new QListWidget(finderPanel_);
    listFinder_->setObjectName(QStringLiteral("List_ScaleFinder"));
    progress_ = new QProgressBar(finderPanel_);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    grid->addWidget(labFrom_, 0, 0);
    grid->addWidget(edFrom_, 0, 1);
    grid->addWidget(labTo_, 0, 2);
    grid->addWidget(edTo_, 0, 3);
    grid->addWidget(btAnalyse_, 0, 4);
    grid->addWidget(listFinder_, 1, 0, 1, 5);
    grid->addWidget(progress_, 2, 0, 1, 5);
    column->addWidget(finderPanel_);

    connect(listTonique_, &QListWidget::currentRowChanged, this, [this] { ShowSelectedScale(true); });
    connect(listGamme_, &QListWidget::currentRowChanged, this, [this] { ShowSelectedScale(true); });
    // Releasing the listen button stops playback. Pressing it plays the whole scale, but only when
    // a scale is selected.
    connect(boutonSon_, &QToolButton::toggled, this, [this](bool down) {
        if (!down)
            Midi().StopPlayback();
        else if (SelectedScale() >= 0)
            PlayScale(0);
    });
    connect(btScaleFinder_, &QToolButton::toggled, this, [this](bool down) { SetFinderShown(down); });
    connect(btAnalyse_, &QPushButton::clicked, this, [this] { Analyse(); });
    connect(listFinder_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ChooseResult(listFinder_->row(item));
    });
    connect(btClose_, &QPushButton::clicked, this, [this] { close(); });

    ApplyLanguage();
    // Signals are blocked so setting the first tonic does not call ShowSelectedScale before any
    // scales are loaded.
    listTonique_->blockSignals(true);
    listTonique_->setCurrentRow(0);
    listTonique_->blockSignals(false);
    LoadScales();
    SetFinderShown(false);
}

cPartition* TFScales::Song() const
{
    return CurrentSong.get();
}

void TFScales::ApplyLanguage()
{
    LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found() && !dlg.text(7).isEmpty())
        btClose_->setText(dlg.text(7));
    LanguageSection s(QStringLiteral("DLG400_SCALES_000"));
    if (s.found()) {
        setWindowTitle(s.text(1));
        boutonSon_->setToolTip(s.text(2));
        for (QToolButton* d : degrees_)
            d->setToolTip(s.text(2));
        btScaleFinder_->setText(s.text(3) + QStringLiteral("   >>"));
        labFrom_->setText(s.text(4));
        labTo_->setText(s.text(5));
        btAnalyse_->setText(s.text(6));
    }
    QString used;
    btClose_->setText(AddAutoShortcut(btClose_->text(), used));
    btAnalyse_->setText(AddAutoShortcut(btAnalyse_->text(), used));
}

bool TFScales::FlatsForSong() const
{
    const cPartition* song = Song();
    // A negative key on the first bar means flats, so tonic and degree names are spelled with
    // flats.
    return song && song->FirstBar && song->FirstBar->Key < 0;
}

void TFScales::LoadScales()
{
    LoadScalesFrom(ScaleTable::FilePath(AppDir, LanguageName));
}

void TFScales::LoadScalesFrom(const QString& path)
{
    // The selected row is remembered across a reload and restored only if the new table still has
    // that many rows. Signals stay blocked, so a reload neither redraws nor plays.
    const int selected = listGamme_->currentRow();
    Table.Load(path);
    listGamme_->blockSignals(true);
    listGamme_->clear();
    for (const TGamme& g : Table.Scales())
        listGamme_->addItem(g.Name);
    if (selected >= 0 && selected < listGamme_->count())
        listGamme_->setCurrentRow(selected);
    listGamme_->blockSignals(false);
}

void TFScales::RelabelTonics()
{
    const bool flats = FlatsForSong();
    for (int t = 0; t < 12; ++t)
        listTonique_->item(t)->setText(PitchClassName(t, flats));
}

void TFScales::SelectTonic(int tonic)
{
    listTonique_->setCurrentRow(tonic);
}

void TFScales::SelectScale(int row)
{
    listGamme_->setCurrentRow(row);
}

int TFScales::SelectedTonic() const
{
    // With no current row (-1), the tonic reads as 0.
    return std::max(0, listTonique_->currentRow());
}

int TFScales::SelectedScale() const
{
    const int row = listGamme_->currentRow();
    // Returns -1 both for no selection and for a row beyond the loaded table, and callers skip
    // their work on -1.
    return row >= 0 && row < Table.Count() ? row : -1;
}

QString TFScales::DegreeCaption(int k) const
{
    return k >= 1 && k <= 12 ? degrees_[k - 1]->text() : QString();
}

bool TFScales::DegreeVisible(int k) const
{
    return k >= 1 && k <= 12 && !degrees_[k - 1]->isHidden();
}

void TFScales::ShowSelectedScale(bool play)
{
    const int s = SelectedScale();
    if (s < 0)
        return;
    const int t = SelectedTonic();
    const bool flats = FlatsForSong();
    TGamme& scale = Table.Scales()[std::size_t(s)];
    const int n = int(scale.Degrees.size());
    // Buttons beyond the scale's degree count are hidden. A 7-degree scale shows Dg01 to Dg07 and
    // hides Dg08 to Dg12.
    for (int k = 1; k <= 12; ++k) {
        if (k <= n)
            degrees_[k - 1]->setText(DegreeName(scale, k, t, flats));
        degrees_[k - 1]->setVisible(k <= n);
    }
    FillLabels(scale, t, flats);
    diagram_ = ScaleDiagram(scale, t, flats, img_->width(), img_->height());
    img_->setPixmap(QPixmap::fromImage(diagram_));
    ShowScaleOnViews();
    if (play && boutonSon_->isChecked())
        PlayScale(0);
}

void TFScales::ShowScaleOnViews()
{
    cPartition* song = Song();
    const cPiste* track = song ? song->CursorTrack() : nullptr;
    // Views are left untouched when there is no cursor track or it is percussion.
    if (!track || track->Percussion)
        return;
    const int s = SelectedScale();
    std::vector<TNoteGamme> notes;
    std::vector<int> pitches;
    // With no scale selected, the empty vectors are still sent, which clears the scale marks on
    // both views.
    if (s >= 0) {
        const TGamme& scale = Table.Scales()[std::size_t(s)];
        notes = ScaleNotesOnNeck(scale, SelectedTonic(), *track);
        pitches = ScalePitchesOnKeyboard(scale, SelectedTonic());
    }
    if (fretBoard_)
        fretBoard_->SetScaleNotes(std::move(notes));
    if (keyBoard_)
        keyBoard_->SetScalePitches(std::move(pitches));
}

void TFScales::PlayScale(int degree)
{
    const int s = SelectedScale();
    cPartition* song = Song();
    const cPiste* track = song ? song->CursorTrack() : nullptr;
    if (s < 0 || !track)
        return;
    // The events are kept in lastListen_ rather than a local.
    lastListen_ = ScaleListenEvents(Table.Scales()[std::size_t(s)], SelectedTonic(), degree, track->Channel);
    PlayListenEvents(*song, lastListen_, 240);
}

void TFScales::SetFinderShown(bool shown)
{
    listFinder_->clear();
    results_.clear();
    edFrom_->setText(QStringLiteral("1"));
    edTo_->setText(QString::number(Song() ? Song()->BarCount : 1));
    // Signals are blocked so setting the check from code does not fire toggled and re-enter this
    // method.
    if (btScaleFinder_->isChecked() != shown) {
        btScaleFinder_->blockSignals(true);
        btScaleFinder_->setChecked(shown);
        btScaleFinder_->blockSignals(false);
    }
    if (shown) {
        // The maximum is 12 times the scale count, so 20 scales give 240. It is at least 1 for an
        // empty table.
        progress_->setMaximum(std::max(1, 12 * Table.Count()));
        progress_->setValue(0);
    }
    finderPanel_->setVisible(shown);
    adjustSize();
}

void TFScales::SetFinderRange(const QString& from, const QString& to)
{
    edFrom_->setText(from);
    edTo_->setText(to);
}

void TFScales::Analyse()
{
    listFinder_->clear();
    results_.clear();
    cPartition* song = Song();
    const cPiste* track = song ? song->CursorTrack() : nullptr;
    if (!track)
        return;
    // Fields that are not numbers read as the whole song.
    bool okFrom = false;
    bool okTo = false;
    int from = edFrom_->text().trimmed().toInt(&okFrom);
    int to = edTo_->text().trimmed().toInt(&okTo);
    // A start below 1 reads as 1. An end that is not a number reads as the song's last bar, so
    // "abc" in the second field searches to BarCount.
    if (!okFrom || from < 1)
        from = 1;
    if (!okTo)
        to = song->BarCount;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_->setValue(0);
    int done = 0;
    // The callback advances the progress bar by one each time FindScales calls it.
    results_ = FindScales(Table, *track, from, to, [&] { progress_->setValue(++done); });
    // Each result reads as tonic name, a dash, scale name and the Outside count in brackets, with
    // the tonic spelled as in the tonic list.
    for (const TScaleFinder& r : results_)
        listFinder_->addItem(listTonique_->item(r.Tonic)->text() + QStringLiteral(" - ") + r.Name + QStringLiteral(" [")
                             + QString::number(r.Outside) + QStringLiteral("]"));
    progress_->setValue(progress_->minimum());
    QApplication::restoreOverrideCursor();
}

QStringList TFScales::ResultTexts() const
{
    QStringList texts;
    for (int i = 0; i < listFinder_->count(); ++i)
        texts << listFinder_->item(i)->text();
    return texts;
}

void TFScales::ChooseResult(int row)
{
    if (row < 0 || row >= int(results_.size()))
        return;
    // The result is copied before the lists change.
    const TScaleFinder r = results_[std::size_t(row)];
    listTonique_->blockSignals(true);
    listGamme_->blockSignals(true);
    listTonique_->setCurrentRow(r.Tonic);
    // ScaleIndex is 1-based, so it is mapped to a 0-based row. Both lists change with signals
    // blocked so the scale is drawn and played once, by the call below, and not once per list.
    listGamme_->setCurrentRow(r.ScaleIndex - 1);
    listTonique_->blockSignals(false);
    listGamme_->blockSignals(false);
    ShowSelectedScale(true);
}

void TFScales::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RelabelTonics();
    // Puts both views into their scale display without asking to open this dialog again, since it
    // is opening now.
    if (fretBoard_)
        fretBoard_->ChooseScaleLabelMode(fretBoard_->Model.ScaleLabelMode, false);
    if (keyBoard_)
        keyBoard_->ChooseDisplayMode(5, false);
    // The saved listen state is restored silently so playback starts only through
    // ShowSelectedScale.
    boutonSon_->blockSignals(true);
    boutonSon_->setChecked(Config ? Config->EcouterGamme : true);
    boutonSon_->blockSignals(false);
    ShowSelectedScale(true);
}

void TFScales::done(int result)
{
    // Every way of closing ends here: Esc (reject), the close button and the title bar
    // (close(), whose close event rejects the dialog).
    FormClose();
    QDialog::done(result);
}

void TFScales::FormClose()
{
    if (Config)
        Config->EcouterGamme = boutonSon_->isChecked();
    // Hiding the finder also clears its results and resets the range fields, so the next opening
    // starts empty.
    SetFinderShown(false);
}
