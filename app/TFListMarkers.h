#pragma once
// The markers list: the song's markers in bar order (bar number and name), with buttons that
// add, edit and delete markers through the marker dialog, each change an undo step of its own,
// and one that moves the cursor to the selected marker while the list stays open.

#include <QDialog>
#include <functional>

class QPushButton;
class QToolButton;
class QTreeWidget;
class TFMesureMarker;
class cMarker;
class cPartition;

class TFListMarkers : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 12;

    explicit TFListMarkers(cPartition& song, QWidget* parent = nullptr);

    QTreeWidget* ListMarkers = nullptr;
    QPushButton* BT_Add = nullptr;
    QPushButton* BT_Edit = nullptr;
    QPushButton* BT_Delete = nullptr;
    QPushButton* BT_Go2 = nullptr;
    QPushButton* BT_Close = nullptr;
    QToolButton* BT_Aide = nullptr;
    QString DeleteQuestion = QStringLiteral("Do you want to delete the marker %s?");

    // Runs the marker dialog in place of its modal run (tests); returns the dialog's result.
    std::function<int(TFMesureMarker&)> MarkerDialogRunner;

    void ApplyLanguage();
    // Fills the list from the song.
    void FormActivate();
    void BT_AddClick();
    void BT_EditClick();
    void BT_DeleteClick();
    void BT_Go2Click();
    // The marker of the selected row; nullptr without a selection.
    cMarker* SelectedMarker() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    cPartition& song_;

    int RunMarkerDialog(TFMesureMarker& dialog);
};
