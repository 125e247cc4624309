#pragma once
// The percussion picker TFBatterie: a tool window above the main window (not above other
// programs, nor above the windows it opens) listing the percussion keys by name above a strip
// of eighteen drum-kit pictures. A click on a name sounds the key; a
// double click, Enter or a picture enters it on the cursor string of the current beat.

#include <QWidget>
#include <functional>

#include "tools/PercussionPicker.h"

class QCheckBox;
class QListWidget;
class QToolButton;

class TFBatterie : public QWidget {
    Q_OBJECT

public:
    static constexpr int HelpContext = 30;

    explicit TFBatterie(QWidget* parent = nullptr);

    TPercussionPicker Picker;
    // Runs when the window closes (the main window forgets it and unchecks its action).
    std::function<void()> Closed;
    // Gives the keyboard focus back to the main window after an entry.
    std::function<void()> FocusMainWindow;

    QListWidget* Liste() const { return liste_; }
    QCheckBox* Elec() const { return elec_; }
    QToolButton* PartButton(int part) const;   // BT_01 .. BT_18
    QToolButton* HelpButton() const { return help_; }   // BT_Aide: the help topic of the picker

    void ListeClick();       // sounds the selected key
    void ListeDblClick();    // enters it
    void BitBtn1Click();     // Enter: sounds then enters the selected key
    void PartClick(int part);

    // The program's own picture of drum part 1..18.
    static QImage PartPicture(int part);

    // Where a window of the given frame size opens beside the score (all in screen
    // coordinates): at the score's top right corner, a little inside it, kept on the screen's
    // available area and never above the score's top while the screen has room below.
    static QPoint PlaceBeside(const QRect& score, const QSize& frame, const QRect& screen);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* liste_ = nullptr;
    QCheckBox* elec_ = nullptr;
    QToolButton* parts_[18] = {};
    QToolButton* help_ = nullptr;
};
