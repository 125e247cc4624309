/*
 * Builds the percussion picker window: a wrapping list of key names, a strip of part buttons with
 * pictures drawn in code, an electric-sound option and a help button. List clicks and part clicks
 * go to TPercussionPicker with the global current song, and after an entry the FocusMainWindow
 * callback, when set, hands the focus back. Escape and Enter are handled both on the window and,
 * through an event filter, on the list. Closing runs Closed and then schedules the window's
 * deletion.
 */
#include "tools/TFBatterie.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "tools/TBarRangeFrame.h"

TFBatterie::TFBatterie(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("PercussionAssistantWindow"));
    setWindowTitle(QStringLiteral("Assistant percussions"));
    auto* column = new QVBoxLayout(this);
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("Liste"));
    liste_->setFlow(QListView::TopToBottom);
    liste_->setWrapping(true);
    liste_->setResizeMode(QListView::Adjust);
    liste_->setMinimumSize(560, 250);
    // Row r of the list stands for key FirstKey + r, which ListeClick relies on when sounding a
    // row.
    for (const QString& text : TPercussionPicker::KeyTexts())
        liste_->addItem(text);
    liste_->installEventFilter(this);
    column->addWidget(liste_);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    for (int part = 1; part <= TPercussionPicker::PartCount; ++part) {
        auto* b = new QToolButton(this);
        // Two-digit names, so part 3 becomes BT_03 and part 18 BT_18.
        b->setObjectName(QStringLiteral("BT_%1").arg(part, 2, 10, QLatin1Char('0')));
        b->setAutoRaise(true);
        b->setIcon(QIcon(QPixmap::fromImage(PartPicture(part))));
        b->setIconSize(QSize(24, 82));
        b->setFixedSize(26, 84);
        // The part number is captured by value, so each button passes its own 1..PartCount to
        // PartClick.
        connect(b, &QToolButton::clicked, this, [this, part] { PartClick(part); });
        parts_[part - 1] = b;
        strip->addWidget(b);
    }
    strip->addStretch(1);
    column->addLayout(strip);
    elec_ = new QCheckBox(QStringLiteral("Use Electric Sounds when exist"), this);
    elec_->setObjectName(QStringLiteral("CB_Elec"));
    help_ = MakeToolHelpButton(this, HelpContext);
    auto* foot = new QHBoxLayout;
    foot->addWidget(elec_);
    foot->addStretch(1);
    foot->addWidget(help_);
    column->addLayout(foot);

    connect(liste_, &QListWidget::itemClicked, this, [this] { ListeClick(); });
    connect(liste_, &QListWidget::itemDoubleClicked, this, [this] { ListeDblClick(); });

    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // The help hint and the title are replaced only when their section exists and the text is not
    // empty; the option caption needs only its section.
    if (dlg.found() && !dlg.text(5).isEmpty())
        help_->setToolTip(dlg.text(5));
    LanguageSection gene(QStringLiteral("GENE_000"));
    if (gene.found() && !gene.text(8).isEmpty())
        setWindowTitle(gene.text(8));
    LanguageSection s(QStringLiteral("DLG400_ASS_PERCU_000"));
    if (s.found())
        elec_->setText(s.text(1));
    Picker.DrumPart = 0;
}

QToolButton* TFBatterie::PartButton(int part) const
{
    // Parts outside 1..PartCount give null, so callers must check the result.
    return part >= 1 && part <= TPercussionPicker::PartCount ? parts_[part - 1] : nullptr;
}

void TFBatterie::ListeClick()
{
    // Needs a current song and a selected row; otherwise nothing sounds.
    if (CurrentSong && liste_->currentRow() >= 0)
        TPercussionPicker::Sound(*CurrentSong, TPercussionPicker::FirstKey + liste_->currentRow());
}

void TFBatterie::ListeDblClick()
{
    // The focus goes back only when EnterRow reports that it entered the row.
    if (CurrentSong && Picker.EnterRow(*CurrentSong, liste_->currentRow()) && FocusMainWindow)
        FocusMainWindow();
}

void TFBatterie::BitBtn1Click()
{
    // Nothing is selected: nothing to sound or enter.
    if (liste_->currentRow() < 0 || !liste_->currentItem() || !liste_->currentItem()->isSelected())
        return;
    // Sounds first and then enters, as a click followed by a double click would.
    ListeClick();
    ListeDblClick();
}

void TFBatterie::PartClick(int part)
{
    if (!CurrentSong)
        return;
    // A negative row means nothing was entered; the list selection and the focus then stay as they
    // were.
    const int row = Picker.EnterPart(*CurrentSong, part, elec_->isChecked());
    if (row < 0)
        return;
    liste_->setCurrentRow(row);
    if (FocusMainWindow)
        FocusMainWindow();
}

void TFBatterie::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, Return and the keypad Enter act on the selected key, and every
    // other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BitBtn1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFBatterie::eventFilter(QObject* watched, QEvent* event)
{
    // The list would use Escape and Enter itself, so they are taken here, passed to keyPressEvent
    // and marked handled by returning true.
    if (watched == liste_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            keyPressEvent(e);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFBatterie::closeEvent(QCloseEvent* event)
{
    // The close is accepted, the owner reacts through Closed, and the window is then deleted
    // later, so no pointer to it may be used after it closes.
    event->accept();
    if (Closed)
        Closed();
    deleteLater();
}

QPoint TFBatterie::PlaceBeside(const QRect& score, const QSize& frame, const QRect& screen)
{
    constexpr int Margin = 8;
    // Example: a score from x 0 to 999 and top 100 with a 300x200 frame gives x 1000 - 8 - 300 =
    // 692 and y 108; a score from x 500 to 699 gives 392, raised to 500 so it never starts left of
    // the score.
    int x = score.right() + 1 - Margin - frame.width();
    int y = score.top() + Margin;
    x = std::max(x, score.left());
    // On the screen: the right and bottom edges first, then the left and top ones.
    x = std::max(std::min(x, screen.right() + 1 - frame.width()), screen.left());
    y = std::max(std::min(y, screen.bottom() + 1 - frame.height()), screen.top());
    return {x, y};
}

QImage TFBatterie::PartPicture(int part)
{
    // Same size as the icon size of the part buttons, so the picture is not scaled.
    QImage img(24, 82, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shell(170, 30, 30);
    const QColor metal(200, 170, 60);
    const QColor skin(240, 235, 220);
    p.setPen(QPen(Qt::black, 1));
    switch (part) {
    case 1: case 2:   // snare, rim
        p.setBrush(shell);
        p.drawRect(3, 50, 18, 12);
        p.setBrush(skin);
        p.drawEllipse(3, 46, 18, 8);
        if (part == 2)
            p.drawLine(2, 40, 22, 50);
        break;
    case 3: case 4:   // bass drum
        p.setBrush(shell);
        p.drawEllipse(1, 44, 22, 34);
        p.setBrush(skin);
        p.drawEllipse(5, 50, 14, 22);
        break;
    case 5: case 6: case 7: case 8: {   // hi-hat: pedal, closed, open
        p.drawLine(12, 20, 12, 80);
        p.setBrush(metal);
        // The two cymbals are 1 pixel apart for parts 5 and 6 and 6 pixels for parts 7 and 8.
        const int gap = part >= 7 ? 6 : 1;
        p.drawEllipse(2, 20, 20, 5);
        p.drawEllipse(2, 20 + gap + 4, 20, 5);
        if (part == 5)
            p.drawRect(8, 74, 8, 4);
        break;
    }
    case 9: case 10: case 11: case 12: {   // ride, bell, crash, china
        // Parts 9..12 move down one pixel per part number; part 12's cymbal starts at y 22.
        p.drawLine(12, 14 + part, 12, 80);
        p.setBrush(metal);
        p.drawEllipse(0, 10 + part, 24, 7);
        if (part == 10)
            p.drawEllipse(9, 9 + part, 6, 4);
        break;
    }
    case 13: case 14: case 15: case 16: {   // toms, high to floor
        // The drum body grows by 4 pixels per part: 10 for part 13 up to 22 for part 16.
        const int h = 10 + 4 * (part - 13);
        p.setBrush(shell);
        p.drawRect(3, 40, 18, h);
        p.setBrush(skin);
        p.drawEllipse(3, 36, 18, 8);
        break;
    }
    case 17:   // cowbell
        p.setBrush(QColor(120, 120, 120));
        p.drawPolygon(QPolygon({QPoint(8, 30), QPoint(16, 30), QPoint(20, 56), QPoint(4, 56)}));
        break;
    // Any part not listed above, in range or not, draws the tambourine.
    default:   // tambourine
        p.setBrush(skin);
        p.drawEllipse(2, 34, 20, 20);
        p.setBrush(metal);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPoint(12 + (i % 2 ? 9 : -9), 38 + 4 * i), 2, 2);
        break;
    }
    return img;
}
