#pragma once
// The song-file browser window (TFBrowser, "Browser"): a folder tree, the list of the folder's
// song files with their size, date and folder, the details of the selected file, and the
// listening mode that plays each selected file and moves on to the next one after the chosen
// number of bars or at the end of the song. Selecting a file loads it as the current song.
// The listing, order, details, loading and settings are SongBrowser's (app/SongBrowser.h).

#include <QDialog>
#include <functional>
#include <vector>

#include "app/SongBrowser.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QWidget;

class TFBrowser : public QDialog {
    Q_OBJECT

public:
    explicit TFBrowser(QWidget* parent = nullptr);
    ~TFBrowser() override;

    // The browser shown now (the engine's browser reference), or nullptr.
    static TFBrowser* Active();

    // The main window's stop action (Lecture_Stop) and its play button (TBS_BTLecture).
    std::function<void()> StopPlayback;
    std::function<void()> ClickPlay;

    // What the playback engine reads and calls.
    int JumpAfterIndex() const;
    bool FileListVisible() const;
    void SelectNextFile();

    // Shows a folder: selects it in the tree and lists its song files (SystemTreeView1Change).
    void ShowFolder(const QString& folder);
    QString CurrentFolder() const { return folder_; }
    // The list in display order, and the selected row (-1: none).
    const std::vector<cLigneList>& Lines() const { return lines_; }
    int SelectedRow() const;
    void SelectRow(int row);
    // A click on a column header (ListView1ColumnClick).
    void ColumnClick(int column);
    const SongBrowser::SortOrder& Order() const { return order_; }
    const TBrowserFileInfo& FileInfo() const { return info_; }
    // The texts of the five detail labels and of the two status panels.
    QStringList DetailTexts() const;
    QString StatusText(int panel) const;

    void ApplyLanguage();

    QTreeView* SystemTreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QWidget* Panel3 = nullptr;
    QToolButton* BT_ScannerSousRep = nullptr;
    QToolButton* Ecouter = nullptr;
    QComboBox* JumpAfter = nullptr;
    QToolButton* BT_Fermer = nullptr;
    QToolButton* BT_Aide = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void ScanOneFolder(const QString& folder);
    void ScanSubfolders(const QString& folder);
    void ScanSubfoldersClick();
    void Rebuild(const QString& keepSelected);
    void AddRow(const cLigneList& line);
    void ClearDetails();
    void ShowDetails();
    void SelectionChanged();
    void ShowFileInfo(int row);
    void EcouterClick();
    void SetScanning(bool scanning);
    void UpdateFileCount();
    void LoadWindowPosition();
    void SaveWindowPosition();

    QFileSystemModel* folders_ = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* TitleLib = nullptr;
    QLabel* AuthorLib = nullptr;
    QLabel* NoteLib = nullptr;
    QLabel* NbBarLib = nullptr;
    QLabel* NbGBDLib = nullptr;
    QLabel* labels_[5] = {};
    QLabel* status_[2] = {};

    QString FilesText = QStringLiteral("file(s)");
    QString ScanningText = QStringLiteral("Scanning");
    QString StopScanHint = QStringLiteral("Stop the scan");
    QString ScanHint = QStringLiteral("Scan Subdirectories");
    QString LoadingText = QStringLiteral("Loading...");
    SongBrowser::SortOrder order_;
    bool FolderChangeAllowed = true;
    bool ScanSubfoldersOn = false;
    QString StartFolder;

    std::vector<cLigneList> lines_;
    TBrowserFileInfo info_;
    QString folder_;
    bool activated_ = false;
    bool rebuilding_ = false;
    bool positioned_ = false;
};
