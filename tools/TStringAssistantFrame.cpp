/*
 * Builds the shared body of the string assistants: an introduction, a caption row, then seven grid
 * rows of check box, string number, drawn string and option panel, which subclasses fill through
 * PanelLayout and switch with EnableRowOptions. A click on a box and a press on a drawn string
 * both end in CB1Click, which passes the new state to the row's options and then to RowToggled.
 * SetSong supplies the bar count and string count, and the first FormActivate uses that count to
 * enable rows. CheckOnOK validates, then hands ChosenRows to ApplyToTrack.
 */
#include "tools/TStringAssistantFrame.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/BusyCursor.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// A string as drawn beside its row: rows 1 to 3 a plain bar, rows 4 to 7 a thicker bar with a
// grey core line. A press anywhere on it calls back.
class TDrawnString : public QWidget {
public:
    TDrawnString(int row, std::function<void()> pressed, QWidget* parent)
        : QWidget(parent), row_(row), pressed_(std::move(pressed))
    {
        setFixedSize(108, 19);
        // The "tag" property keeps the row number (1 to 7), the same value the row's check box
        // carries.
        setProperty("tag", row);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Rows 4 and up draw a 5-pixel bar, the others a 4-pixel one, centred: in the 19-pixel box
        // a 5-pixel bar starts at y = 7.
        const bool wound = row_ >= 4;
        const int h = wound ? 5 : 4;
        const int y = (height() - h) / 2;
        p.fillRect(0, y, width(), h, isEnabled() ? QColor(90, 90, 90) : QColor(190, 190, 190));
        // The grey core line lies on the bar's middle pixel row (y + 2 of 5).
        if (wound)
            p.fillRect(0, y + 2, width(), 1, QColor(170, 170, 170));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only a left press calls back, and only when a callback was given.
        if (event->button() == Qt::LeftButton && pressed_)
            pressed_();
    }

private:
    int row_;
    std::function<void()> pressed_;
};

} // namespace

TStringAssistantFrame::TStringAssistantFrame(QWidget* parent, int helpContext) : TBarRangeFrame(parent, helpContext)
{
    Intro = new QLabel(this);
    Intro->setObjectName(QStringLiteral("Intro"));
    Intro->setWordWrap(true);
    Intro->setMinimumWidth(320);
    Lab_Cordes = new QLabel(QStringLiteral("Strings to affect :"), this);
    Lab_Cordes->setObjectName(QStringLiteral("Lab_Cordes"));
    Lab_Option = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->addWidget(Lab_Cordes, 0, 0, 1, 3);
    grid->addWidget(Lab_Option, 0, 3);
    // Grid row 0 holds the captions, so row k sits on grid row k, with columns check box, number,
    // drawn string and option panel.
    for (int k = 1; k <= Rows; ++k) {
        const std::size_t i = std::size_t(k - 1);
        CB[i] = new QCheckBox(this);
        CB[i]->setObjectName(QStringLiteral("CB%1").arg(k));
        CB[i]->setProperty("tag", k);
        Lib[i] = new QLabel(QString::number(k), this);
        Lib[i]->setObjectName(QStringLiteral("Lib%1").arg(k));
        DesCorde[i] = new TDrawnString(k, [this, k] { DesCorde1MouseDown(k); }, this);
        DesCorde[i]->setObjectName(QStringLiteral("DesCorde%1").arg(k));
        Panel[i] = new QFrame(this);
        Panel[i]->setObjectName(QStringLiteral("Panel%1").arg(k));
        Panel[i]->setFrameShape(QFrame::Panel);
        Panel[i]->setFrameShadow(QFrame::Sunken);
        // Each panel gets its own horizontal layout, which PanelLayout later hands to subclasses
        // for the row's option controls.
        auto* inside = new QHBoxLayout(Panel[i]);
        inside->setContentsMargins(2, 0, 2, 0);
        inside->setSpacing(2);
        grid->addWidget(CB[i], k, 0);
        grid->addWidget(Lib[i], k, 1);
        grid->addWidget(DesCorde[i], k, 2);
        grid->addWidget(Panel[i], k, 3);
        // clicked fires only on user clicks, not on setChecked, so code that toggles a box must
        // call CB1Click itself.
        connect(CB[i], &QCheckBox::clicked, this, [this, k] { CB1Click(k); });
    }
    Body->addWidget(Intro);
    Body->addLayout(grid);
}

QHBoxLayout* TStringAssistantFrame::PanelLayout(int row) const
{
    // The cast holds because the constructor gives each panel a QHBoxLayout; row must lie in 1 to
    // 7.
    return static_cast<QHBoxLayout*>(Panel[std::size_t(row - 1)]->layout());
}

void TStringAssistantFrame::SetSong(cPartition* song)
{
    song_ = song;
    // A null song leaves the bar count and string count as they were.
    if (song) {
        BarCount = song->BarCount;
        // The count is clamped to 4..7, so a 3-string track lays out as 4 and an 8-string one as
        // 7; without a cursor track the count stays.
        if (const cPiste* track = song->CursorTrack())
            stringCount_ = std::clamp<int>(track->StringCount, 4, 7);
    }
}

void TStringAssistantFrame::CB1Click(int row)
{
    const bool checked = CB[std::size_t(row - 1)]->isChecked();
    EnableRowOptions(row, checked);
    // The row's options follow the box first, then subclasses get their extra work.
    RowToggled(row, checked);
}

void TStringAssistantFrame::DesCorde1MouseDown(int row)
{
    QCheckBox* box = CB[std::size_t(row - 1)];
    // A disabled row ignores presses on its drawn string.
    if (!box->isEnabled())
        return;
    // setChecked emits no clicked signal, so CB1Click is called directly to keep the options in
    // step.
    box->setChecked(!box->isChecked());
    CB1Click(row);
}

bool TStringAssistantFrame::AnyRowChecked() const
{
    // A checked but disabled box does not count.
    for (const QCheckBox* box : CB)
        if (box->isEnabled() && box->isChecked())
            return true;
    return false;
}

void TStringAssistantFrame::LayOutRows()
{
    for (int k = 1; k <= Rows; ++k) {
        // A result of 0 or less means the row stands for no string: its box and drawn string are
        // disabled and its number hidden.
        const int s = AssistantRowString(k, stringCount_);
        const std::size_t i = std::size_t(k - 1);
        CB[i]->setEnabled(s > 0);
        DesCorde[i]->setEnabled(s > 0);
        Lib[i]->setVisible(s > 0);
        Lib[i]->setText(QString::number(s));
        // Every row's options start disabled, matching boxes not yet checked.
        EnableRowOptions(k, false);
    }
}

bool TStringAssistantFrame::ApplyFrameTexts(const LanguageSection& own)
{
    // Returns before setting any text when the shared button texts or the own section are missing.
    if (!ApplyButtonTexts() || !own.found())
        return false;
    setWindowTitle(own.text(1));
    Intro->setText(own.text(2));
    Lab_Mesure->setText(own.text(3));
    Lab_a->setText(own.text(4));
    Lab_Cordes->setText(own.text(5));
    Lab_Option->setText(own.text(6));
    return true;
}

bool TStringAssistantFrame::CheckOnOK()
{
    // The bar range is checked before the strings, so a bad range is reported first.
    if (!ValidateInput())
        return false;
    if (!AnyRowChecked()) {
        // No chosen string: an error box, and OK does not close the dialog.
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), NoStringMessage, MI_Error, MB_OK, MD_OK);
        AfterOwnMessageBox();
        return false;
    }
    cPartition* song = Song();
    cPiste* track = song ? song->CursorTrack() : nullptr;
    // Without a song or cursor track nothing is written, yet OK still succeeds.
    if (track) {
        BusyCursor busy;
        ApplyToTrack(*track, FirstBar(), LastBar(), ChosenRows());
    }
    return true;
}

void TStringAssistantFrame::FormActivate()
{
    TBarRangeFrame::FormActivate();
    // The last-bar field is reset to the song's bar count on every activation.
    MesFin->setText(QString::number(BarCount));
    // Rows are laid out once, on the first activation, so SetSong must come before it.
    if (!rowsLaidOut_) {
        rowsLaidOut_ = true;
        LayOutRows();
    }
}
