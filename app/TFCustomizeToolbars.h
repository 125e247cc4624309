#pragma once
// The older build's toolbar customizing dialog: a check list of the toolbars (checked = shown)
// and, for the toolbar selected in it, a check list of its buttons (checked = shown). Every
// change goes into the customisation records at once and is reported, so the window applies it
// while the dialog stays open. The dialog keeps the toolbar pack's own English captions.

#include <QDialog>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TToolbarCustomization;

class TFCustomizeToolbars : public QDialog {
    Q_OBJECT
public:
    // The records live as long as the dialog (the main window owns both).
    explicit TFCustomizeToolbars(TToolbarCustomization& customization, QWidget* parent = nullptr);

    QListWidget* LB_Toolbars = nullptr;
    QListWidget* LB_Buttons = nullptr;
    QPushButton* BT_Close = nullptr;

    // Called after each change: a toolbar shown or hidden, one of a toolbar's buttons shown or
    // hidden.
    std::function<void(const QString& toolbar, bool shown)> OnToolbarShown;
    std::function<void(const QString& toolbar)> OnButtonsChanged;

    // Fills both lists again from the records (the toolbar selected stays selected).
    void Refill();
    // The toolbars' check marks again from the records (a toolbar shown or hidden elsewhere
    // while the dialog is open).
    void RefreshToolbarChecks();
    // The toolbar whose buttons the second list shows.
    QString SelectedToolbar() const;
    void SelectToolbar(const QString& toolbar);

private:
    void FillButtons();
    void ToolbarItemChanged(QListWidgetItem* item);
    void ButtonItemChanged(QListWidgetItem* item);

    TToolbarCustomization& customization_;
    bool filling_ = false;
};
