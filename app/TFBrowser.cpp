/*
 * The song-file browser window: a folder tree beside a four-column file list, the selected song's
 * details below the list, and a two-part status row. Picking a folder in the tree rescans it
 * through ShowFolder, and Scan also walks every subfolder. Each scan fills lines_, which Rebuild
 * sorts with order_ and turns into rows in that same order, so a row number indexes lines_.
 * Selecting a row loads that file as the current song and shows its details; with Play on, it also
 * restarts playback. Settings and position are read at the first show and written in done.
 */
#include "app/TFBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "render/PrintPreview.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"

namespace {

// The open browser returned by Active(); the constructor sets it, and the destructor clears it
// only while it still points at that browser.
TFBrowser* activeBrowser = nullptr;

const QString kPositionSection = QStringLiteral("Window Position");
const QString kPositionKey = QStringLiteral("Browser");

// Closing slashes are cut, but a lone "/" stays: "/songs//" gives "/songs", and "/" gives "/".
QString WithoutClosingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

TFBrowser* TFBrowser::Active()
{
    return activeBrowser;
}

TFBrowser::TFBrowser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFBrowser"));
    setWindowTitle(QStringLiteral("Browser"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    activeBrowser = this;

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);

    // The buttons.
    auto* bar = new QHBoxLayout;
    // Flat buttons without focus, so clicking them leaves the keyboard focus where it was.
    auto tool = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BT_ScannerSousRep = tool("BT_ScannerSousRep", QStringLiteral("Scan"));
    BT_ScannerSousRep->setToolTip(QStringLiteral("Scan Subdirectories"));
    Ecouter = tool("Ecouter", QStringLiteral("Play"));
    Ecouter->setCheckable(true);
    Ecouter->setToolTip(QStringLiteral("Play the Selected File"));
    JumpAfter = new QComboBox(this);
    JumpAfter->setObjectName(QStringLiteral("JumpAfter"));
    JumpAfter->setFocusPolicy(Qt::NoFocus);
    // Seven entries. ApplyLanguage swaps them for the language file's texts 5 to 11 when that
    // section exists, and the saved JumpAfter setting is an index into them.
    for (const char* item : {"No jump", "Jump after 1 bar", "Jump after 2 bars", "Jump after 5 bars", "Jump after 10 bars",
                             "Jump after 25 bars", "Jump after the score"})
        JumpAfter->addItem(QLatin1String(item));
    BT_Fermer = tool("BT_Fermer", QStringLiteral("Close"));
    BT_Fermer->setToolTip(QStringLiteral("Close"));
    BT_Aide = MakeHelpButton(this, 50);
    bar->addWidget(BT_ScannerSousRep);
    bar->addWidget(Ecouter);
    bar->addWidget(JumpAfter);
    bar->addStretch(1);
    bar->addWidget(BT_Aide);
    bar->addWidget(BT_Fermer);
    main->addLayout(bar);

    // The tree and the list with the details below it.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    folders_ = new QFileSystemModel(this);
    // Only folders, hidden ones included, without "." and "..", rooted at the file-system root so
    // that any folder can be shown.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    folders_->setRootPath(QDir::rootPath());
    SystemTreeView1 = new QTreeView(Splitter1);
    SystemTreeView1->setObjectName(QStringLiteral("SystemTreeView1"));
    SystemTreeView1->setModel(folders_);
    // Only the name column is kept visible.
    for (int c = 1; c < folders_->columnCount(); ++c)
        SystemTreeView1->hideColumn(c);
    SystemTreeView1->setHeaderHidden(true);
    SystemTreeView1->setMinimumWidth(100);

    auto* right = new QWidget(Splitter1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QTreeWidget(right);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified"),
                                QStringLiteral("Directory")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting is done by the browser itself, through order_ and Rebuild on header clicks, not by
    // the widget.
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);
    rightLayout->addWidget(ListView1, 1);

    Panel3 = new QWidget(right);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* grid = new QGridLayout(Panel3);
    const char* captions[] = {"Title :", "Author :", "Note :", "Bars :", "G/B/D :"};
    QLabel** values[] = {&TitleLib, &AuthorLib, &NoteLib, &NbBarLib, &NbGBDLib};
    const char* valueNames[] = {"TitleLib", "AuthorLib", "NoteLib", "NbBarLib", "NbGBDLib"};
    // Each caption goes into labels_ for ApplyLanguage, and its value label goes into the named
    // member through the pointer table, both in one grid row.
    for (int i = 0; i < 5; ++i) {
        labels_[i] = new QLabel(QLatin1String(captions[i]), Panel3);
        *values[i] = new QLabel(Panel3);
        (*values[i])->setObjectName(QLatin1String(valueNames[i]));
        grid->addWidget(labels_[i], i, 0);
        grid->addWidget(*values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    rightLayout->addWidget(Panel3);
    Splitter1->setStretchFactor(1, 1);
    main->addWidget(Splitter1, 1);

    auto* statusRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QStringLiteral("StatusBar1.%1").arg(i));
        status_[i]->setFrameShape(QFrame::StyledPanel);
    }
    status_[0]->setFixedWidth(100);
    statusRow->addWidget(status_[0]);
    statusRow->addWidget(status_[1], 1);
    main->addLayout(statusRow);

    connect(BT_Fermer, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BT_ScannerSousRep, &QToolButton::clicked, this, [this] { ScanSubfoldersClick(); });
    connect(Ecouter, &QToolButton::clicked, this, [this] { EcouterClick(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
    connect(SystemTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // A tree change rescans only when allowed, which SetScanning turns off during
                // scans. It also does nothing while ShowFolder itself moves the tree
                // (rebuilding_), so ShowFolder is not called again from within.
                if (FolderChangeAllowed && index.isValid() && !rebuilding_)
                    ShowFolder(folders_->filePath(index));
            });

    ClearDetails();
    JumpAfter->setCurrentIndex(0);
    ApplyLanguage();
    resize(688, 512);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A saved position overrides the centring just done.
    LoadWindowPosition();
}

TFBrowser::~TFBrowser()
{
    if (activeBrowser == this)
        activeBrowser = nullptr;
}

void TFBrowser::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    const LanguageSection own(QStringLiteral("DLG_BROWSE_000"));
    // Empty texts keep the built-in English, so a missing language entry never blanks a caption.
    const auto put = [](const QString& text, auto apply) {
        if (!text.isEmpty())
            apply(text);
    };
    put(common.text(5), [this](const QString& t) { BT_Aide->setToolTip(t); });
    put(own.text(1), [this](const QString& t) { setWindowTitle(t); });
    put(own.text(2), [this](const QString& t) { BT_Fermer->setToolTip(t); });
    put(own.text(3), [this](const QString& t) { BT_ScannerSousRep->setToolTip(t); });
    put(own.text(4), [this](const QString& t) { Ecouter->setToolTip(t); });
    if (own.found()) {
        const int index = JumpAfter->currentIndex();
        JumpAfter->clear();
        for (int k = 5; k <= 11; ++k)
            JumpAfter->addItem(own.text(k));
        // The choice survives the refill; an index of -1 from an empty box becomes 0.
        JumpAfter->setCurrentIndex(std::max(0, index));
    }
    for (int i = 0; i < 5; ++i)
        put(own.text(12 + i), [this, i](const QString& t) { labels_[i]->setText(t); });
    for (int c = 0; c < 4; ++c)
        put(own.text(17 + c), [this, c](const QString& t) { ListView1->headerItem()->setText(c, t); });
    put(own.text(21), [this](const QString& t) { FilesText = t; });
    put(own.text(22), [this](const QString& t) { ScanningText = t; });
    put(own.text(23), [this](const QString& t) { StopScanHint = t; });
    put(own.text(24), [this](const QString& t) { ScanHint = t; });
    put(own.text(25), [this](const QString& t) { LoadingText = t; });
}

void TFBrowser::LoadWindowPosition()
{
    const IniFile ini(SettingsFileName());
    PreviewWindowPlacement p;
    if (!ParsePreviewPlacement(ini.ReadString(kPositionSection, kPositionKey), p))
        return;
    // When parsing fails, the function has already returned and the centred default stays.
    setGeometry(p.Left, p.Top, p.Width, p.Height);
    if (p.Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    positioned_ = true;
}

void TFBrowser::SaveWindowPosition()
{
    PreviewWindowPlacement p;
    // A maximised window stores its restored geometry together with the flag, so reopening brings
    // back both.
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    p.Left = r.left();
    p.Top = r.top();
    p.Width = r.width();
    p.Height = r.height();
    p.Maximised = isMaximized();
    IniFile ini(SettingsFileName());
    // A failed write is passed to ReportSettingsWriteError with the ini file's error text.
    if (!ini.WriteString(kPositionSection, kPositionKey, FormatPreviewPlacement(p)))
        ReportSettingsWriteError(ini.LastError());
}

void TFBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once: after a message box (a load error) the browser stays where it is.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFBrowser::FormActivate()
{
    const SongBrowser::BrowserSettings s = SongBrowser::BrowserSettings::Load();
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, s.ColumnWidths[std::size_t(c)]);
    JumpAfter->setCurrentIndex(s.JumpAfter);
    StartFolder = s.Directory;
    // When no folder was saved, or the saved one no longer exists, the program folder is used.
    if (StartFolder.isEmpty() || !QFileInfo(StartFolder).isDir())
        StartFolder = AppDir;
    ScanSubfoldersOn = false;
    FolderChangeAllowed = true;
    // Each opening starts sorted by name, ascending.
    order_ = SongBrowser::SortOrder();
    ShowFolder(StartFolder);
}

// ScanSubfoldersOn is cleared first, which ends a subfolder walk still running at its next
// subfolder. The folder shown at close becomes the next start folder.
void TFBrowser::done(int result)
{
    // FormClose: the settings, then the window position.
    ScanSubfoldersOn = false;
    SongBrowser::BrowserSettings s;
    for (int c = 0; c < 4; ++c)
        s.ColumnWidths[std::size_t(c)] = ListView1->columnWidth(c);
    s.JumpAfter = JumpAfter->currentIndex();
    s.Directory = folder_;
    s.Save();
    SaveWindowPosition();
    QDialog::done(result);
}

int TFBrowser::JumpAfterIndex() const
{
    return JumpAfter->currentIndex();
}

bool TFBrowser::FileListVisible() const
{
    // The list is hidden while a scan runs (SetScanning).
    return !ListView1->isHidden();
}

int TFBrowser::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // The row number of the selected top-level item, or -1 when nothing is selected. It indexes
    // lines_ because Rebuild adds the rows in lines_ order.
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

void TFBrowser::SelectRow(int row)
{
    if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) {
        ListView1->setCurrentItem(item);
        item->setSelected(true);
        ListView1->scrollToItem(item, QAbstractItemView::EnsureVisible);
    }
}

void TFBrowser::SelectNextFile()
{
    if (!Ecouter->isChecked())
        return;
    // With Play on, the next row is selected, and through SelectionChanged that loads the file and
    // starts playing it; at the last row nothing changes.
    const int next = SongBrowser::NextIndex(SelectedRow(), int(lines_.size()));
    if (next >= 0)
        SelectRow(next);
}

QStringList TFBrowser::DetailTexts() const
{
    return {TitleLib->text(), AuthorLib->text(), NoteLib->text(), NbBarLib->text(), NbGBDLib->text()};
}

QString TFBrowser::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 ? status_[panel]->text() : QString();
}

void TFBrowser::ClearDetails()
{
    info_ = TBrowserFileInfo();
    for (QLabel* l : {TitleLib, AuthorLib, NoteLib, NbBarLib, NbGBDLib})
        l->clear();
}

void TFBrowser::ShowDetails()
{
    TitleLib->setText(info_.Title);
    AuthorLib->setText(info_.Author);
    NoteLib->setText(info_.Note);
    NbBarLib->setText(QString::number(info_.Bars));
    NbGBDLib->setText(info_.TrackKindsText());
}

void TFBrowser::UpdateFileCount()
{
    // For example, 12 lines with FilesText "files" show "12 files".
    status_[0]->setText(QString::number(lines_.size()) + QLatin1Char(' ') + FilesText);
}

void TFBrowser::SetScanning(bool scanning)
{
    // During a scan the list and the details are hidden and the tree is disabled, so no selection
    // or folder change can act on a half-filled lines_ while events are processed.
    ListView1->setHidden(scanning);
    Panel3->setHidden(scanning);
    FolderChangeAllowed = !scanning;
    SystemTreeView1->setEnabled(!scanning);
    // The wait cursor is pushed once per scan and popped only when one is set, which keeps the
    // override-cursor stack balanced.
    if (scanning)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TFBrowser::ScanOneFolder(const QString& folder)
{
    // Processing events here keeps the window responsive and lets a Stop click on Scan arrive,
    // which clears ScanSubfoldersOn.
    QApplication::processEvents();
    UpdateFileCount();
    status_[1]->setText(ScanningText + QLatin1Char(' ') + folder);
    const std::size_t before = lines_.size();
    std::vector<cLigneList> found = SongBrowser::ScanFolder(folder, [this, before](int n) {
        // Progress counts the files found before plus this folder's: 40 before and n = 10 shows
        // 50.
        status_[0]->setText(QString::number(before + std::size_t(n)) + QLatin1Char(' ') + FilesText);
        QApplication::processEvents();
    });
    for (cLigneList& line : found)
        lines_.push_back(std::move(line));
}

void TFBrowser::ScanSubfolders(const QString& folder)
{
    for (const QString& sub : SongBrowser::Subfolders(folder)) {
        // The flag is checked before each subfolder of this depth-first walk, so Stop takes effect
        // once the folder being scanned is done.
        if (!ScanSubfoldersOn)
            return;
        ScanOneFolder(sub);
        ScanSubfolders(sub);
    }
}

void TFBrowser::Rebuild(const QString& keepSelected)
{
    // Set so that the selection changes caused by clear and SelectRow do not load a song.
    rebuilding_ = true;
    order_.Sort(lines_);
    ListView1->clear();
    int selected = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        AddRow(lines_[i]);
        // keepSelected finds the same file at its new row after sorting.
        if (!keepSelected.isEmpty() && lines_[i].Path() == keepSelected)
            selected = int(i);
    }
    if (selected >= 0)
        SelectRow(selected);
    rebuilding_ = false;
}

void TFBrowser::AddRow(const cLigneList& line)
{
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, line.FileName);
    item->setText(1, SongBrowser::SizeText(line.FileSize));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, SongBrowser::DateText(line.FileDate));
    item->setText(3, line.Folder);
}

void TFBrowser::ShowFolder(const QString& folder)
{
    // cleanPath turns separators into "/" and resolves dots, so folder_ matches the model's paths.
    folder_ = WithoutClosingSeparator(QDir::cleanPath(folder));
    // Guards the tree's currentChanged, so moving the tree here does not call ShowFolder again.
    rebuilding_ = true;
    const QModelIndex index = folders_->index(folder_);
    if (index.isValid()) {
        SystemTreeView1->setCurrentIndex(index);
        SystemTreeView1->scrollTo(index);
    }
    rebuilding_ = false;

    lines_.clear();
    ListView1->clear();
    ClearDetails();
    // Scan stays disabled during the single-folder scan, so no subfolder walk can start in the
    // meantime.
    BT_ScannerSousRep->setEnabled(false);
    SetScanning(true);
    ScanOneFolder(folder_);
    Rebuild(QString());
    SetScanning(false);
    BT_ScannerSousRep->setEnabled(true);
    UpdateFileCount();
    status_[1]->clear();
}

void TFBrowser::ScanSubfoldersClick()
{
    // A second click during a walk re-enters here through processEvents with the flag now false.
    // It only clears the status, and the running walk stops at its next subfolder.
    ScanSubfoldersOn = !ScanSubfoldersOn;
    BT_ScannerSousRep->setToolTip(ScanSubfoldersOn ? StopScanHint : ScanHint);
    BT_ScannerSousRep->setText(ScanSubfoldersOn ? QStringLiteral("Stop") : QStringLiteral("Scan"));
    if (!ScanSubfoldersOn) {
        status_[1]->clear();
        return;
    }
    lines_.clear();
    ListView1->clear();
    ClearDetails();
    SetScanning(true);
    ScanOneFolder(folder_);
    ScanSubfolders(folder_);
    Rebuild(QString());
    SetScanning(false);
    UpdateFileCount();
    status_[1]->clear();
    // Reset after the walk, whether it finished or was stopped, so the button offers Scan again.
    ScanSubfoldersOn = false;
    BT_ScannerSousRep->setToolTip(ScanHint);
    BT_ScannerSousRep->setText(QStringLiteral("Scan"));
}

void TFBrowser::ColumnClick(int column)
{
    const int row = SelectedRow();
    // The path of the selected file is kept, since its row changes with the new order.
    const QString selected = row >= 0 ? lines_[std::size_t(row)].Path() : QString();
    order_.ColumnClick(column);
    Rebuild(selected);
}

void TFBrowser::SelectionChanged()
{
    // Selections made by Rebuild and ShowFolder are ignored.
    if (rebuilding_)
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The loader shows the wait cursor itself, and takes it away before any error message.
    ShowFileInfo(row);
    if (Ecouter->isChecked()) {
        if (StopPlayback)
            StopPlayback();
        QApplication::processEvents();
        if (ClickPlay)
            ClickPlay();
    }
}

void TFBrowser::ShowFileInfo(int row)
{
    if (row < 0 || row >= int(lines_.size())) {
        ClearDetails();
        return;
    }
    status_[1]->setText(LoadingText);
    // repaint draws the text at once, because the load that follows runs without returning to the
    // event loop.
    status_[1]->repaint();
    // A file that fails to load has been reported by the loader; its details stay empty.
    if (SongBrowser::LoadSong(lines_[std::size_t(row)].Path(), info_))
        ShowDetails();
    else
        ClearDetails();
    status_[1]->clear();
    // The song view is refreshed after either outcome.
    if (CurrentSong)
        CurrentSong->RefreshAfterLoad();
}

void TFBrowser::EcouterClick()
{
    // Each click stops playback first; playing starts again only when the button is now checked,
    // so unchecking it just stops.
    if (StopPlayback)
        StopPlayback();
    QApplication::processEvents();
    if (Ecouter->isChecked() && ClickPlay)
        ClickPlay();
}
