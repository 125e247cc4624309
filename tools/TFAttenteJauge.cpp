/*
 * Builds a borderless, always-on-top progress window showing a caption above a bar ranged 0..28,
 * centred on the primary screen. ToolProgress owns at most one such window through a unique_ptr:
 * Show creates a fresh one, Set moves its bar and paints it at once, and Close destroys it.
 */
#include "tools/TFAttenteJauge.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TFAttenteJauge::TFAttenteJauge(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFAttenteJauge"));
    setWindowTitle(QStringLiteral("Importation MIDI"));
    // The size is fixed, so the inner widths of 249 and 255 stay inside the 295-pixel window.
    setFixedSize(295, 74);
    auto* outer = new QFrame(this);
    outer->setFrameShape(QFrame::Box);
    auto* inner = new QFrame(outer);
    inner->setFrameShape(QFrame::Panel);
    inner->setFrameShadow(QFrame::Raised);
    inner->setLineWidth(3);
    Etat = new QLabel(QStringLiteral("Lecture des pistes..."), inner);
    Etat->setObjectName(QStringLiteral("Etat"));
    Etat->setAlignment(Qt::AlignCenter);
    Etat->setFixedWidth(249);
    ProgressBar1 = new QProgressBar(inner);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Positions passed to ToolProgress::Set are read on this 0..28 scale.
    ProgressBar1->setRange(0, 28);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(255, 15);
    auto* column = new QVBoxLayout(inner);
    column->addWidget(Etat, 0, Qt::AlignHCenter);
    column->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    auto* innerLayout = new QVBoxLayout(outer);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(inner);
    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(outer);
    // Moves the window's centre onto the centre of the screen geometry; with no primary screen it
    // stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

ToolProgress::ToolProgress() = default;
ToolProgress::~ToolProgress() = default;

void ToolProgress::Show(const QString& label)
{
    // Replacing the pointer deletes any window an earlier Show left open, so there is never more
    // than one.
    window_ = std::make_unique<TFAttenteJauge>();
    window_->ProgressBar1->setValue(0);
    window_->Etat->setText(label);
    window_->show();
}

void ToolProgress::Set(int position)
{
    // Does nothing before Show or after Close, and skips a repeat of the current value so no
    // needless repaint happens.
    if (!window_ || window_->ProgressBar1->value() == position)
        return;
    // The placement runs on the window thread: the bar is painted at once, without letting
    // other window messages run in between.
    window_->ProgressBar1->setValue(position);
    window_->ProgressBar1->repaint();
}

void ToolProgress::Close()
{
    // Resetting deletes the window; a second Close finds the pointer empty and does nothing.
    window_.reset();
}
