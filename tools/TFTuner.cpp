/*
 * Runs the tuner window. Samples at 8000 Hz go from an AudioInputSource into a PeakDetector, which
 * a TTunerModel reads on each 100 ms tick, and the display area draws the model's rendered image.
 * The first show sets up the string buttons from the cursor track, starts the source and picks a
 * string, and ChooseString tells the model which note to aim at. Closing or destroying the window
 * stops the timer and the source.
 */
#include "tools/TFTuner.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/AudioInput.h"
#include "platform/PeakDetector.h"
#include "tools/NoteNames.h"

namespace {

constexpr int kSampleRate = 8000;
constexpr int kFftLength = 16384;
const QColor kBackground(141, 193, 82);

// The display area draws the tuner's latest picture.
class ZoneAff : public QWidget {
public:
    // Keeps a reference to TFTuner's display_, not a copy, so each picture assigned there shows at
    // the next repaint; that image must outlive this widget.
    ZoneAff(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    const QImage& image_;
};

// The string buttons: a dark face, so that the white caption of the chosen string and the
// grey ones of the others can be read.
QString StringButtonStyle(const QColor& caption)
{
    return QStringLiteral("QToolButton { background-color: rgb(28, 42, 14); color: %1; border: 1px solid rgb(12, 20, 6);"
                          " border-radius: 3px; }"
                          " QToolButton:pressed { background-color: rgb(12, 20, 6); }")
        .arg(caption.name());
}

} // namespace

TFTuner::TFTuner(std::unique_ptr<AudioInputSource> source, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), source_(std::move(source)),
      detector_(std::make_unique<PeakDetector>(kSampleRate, kFftLength)), model_(std::make_unique<TTunerModel>(*detector_))
{
    setObjectName(QStringLiteral("TFTuner"));
    setWindowTitle(QStringLiteral("Digital Tuner"));
    setFixedSize(401, 162);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    // Rendered before the display area is made, because ZoneAff reads display_ from its first
    // paint.
    display_ = model_->Render();
    zoneAff_ = new ZoneAff(display_, this);
    zoneAff_->setObjectName(QStringLiteral("ZoneAff"));
    zoneAff_->setGeometry(23, 22, 251, 87);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("InputMessage"));
    message_->setGeometry(23, 110, 360, 16);
    message_->setStyleSheet(QStringLiteral("color: rgb(120, 0, 0);"));
    exit_ = new QToolButton(this);
    exit_->setObjectName(QStringLiteral("Image_Exit"));
    exit_->setText(QStringLiteral("X"));
    exit_->setToolTip(QStringLiteral("Close the Digital Tuner"));
    exit_->setCursor(Qt::PointingHandCursor);
    exit_->setGeometry(368, 8, 24, 24);
    connect(exit_, &QToolButton::clicked, this, [this] { close(); });
    for (int i = 0; i < 7; ++i) {
        // Buttons run right to left: i = 0 puts C7 at x 29 and i = 6 puts C1 at x 191; strings_ is
        // indexed by string number minus one.
        const int s = 7 - i;   // C7 leftmost
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("C%1").arg(s));
        b->setGeometry(29 + 27 * i, 127, 27, 26);
        QFont f(QStringLiteral("Sans Serif"));
        f.setBold(true);
        b->setFont(f);
        b->setStyleSheet(StringButtonStyle(QColor(128, 128, 128)));
        connect(b, &QToolButton::clicked, this, [this, s] { ChooseString(s); });
        strings_[s - 1] = b;
    }
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFTuner::~TFTuner()
{
    timer_.stop();
    if (source_)
        source_->Stop();
}

QToolButton* TFTuner::StringButton(int s) const
{
    return s >= 1 && s <= 7 ? strings_[s - 1] : nullptr;
}

QString TFTuner::InputMessage() const
{
    return message_->text();
}

void TFTuner::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs only on the first show; later shows keep the buttons and the source as
    // they were.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFTuner::FormActivate()
{
    const cPiste* track = CurrentSong ? CurrentSong->CursorTrack() : nullptr;
    // The track's string count is held to 1..7; with no song or track, six strings are assumed and
    // no button gets a note.
    const int n = track ? std::clamp<int>(track->StringCount, 1, 7) : 6;
    for (int s = 1; s <= 7; ++s) {
        QToolButton* b = strings_[s - 1];
        if (s <= n && track) {
            const int note = track->Tuning[std::size_t(s - 1)];
            b->setText(PitchClassName(note, false));
            b->setProperty("tag", note);
        }
        // Buttons 1 to 4 are always shown, so a 2-string track still shows four buttons.
        const bool shown = s <= n || s < 5;
        b->setVisible(shown);
        b->setEnabled(shown);
    }
    if (!source_)
        source_ = MakeDefaultAudioInput(kSampleRate);
    listening_ = source_->Start();
    // A failed start leaves the window usable and shows the source's error.
    message_->setText(listening_ ? QString()
                                 : source_->Error() + QStringLiteral(" The tuner is not listening."));
    timer_.start();
    // The starting string is 7 for a seven-string track, otherwise the string count but at least
    // 4: 6 strings give 6, and 2 strings give 4.
    ChooseString(n >= 7 ? 7 : std::max(4, n));
}

void TFTuner::ChooseString(int s)
{
    QToolButton* b = StringButton(s);
    if (!b)
        return;
    const QVariant tag = b->property("tag");
    // A button without a note tag makes the model aim at 40.
    model_->ChooseString(tag.isValid() ? tag.toInt() : 40);
    // The chosen string's caption is white, the others grey, on the buttons' dark face.
    for (QToolButton* other : strings_)
        other->setStyleSheet(StringButtonStyle(other == b ? QColor(Qt::white) : QColor(128, 128, 128)));
    display_ = model_->Render();
    zoneAff_->update();
}

void TFTuner::Timer1Timer()
{
    // Samples are read only while listening, but the model still ticks and repaints, so the
    // display keeps updating without input.
    if (source_ && listening_) {
        std::vector<float> samples;
        source_->Read(samples);
        detector_->Feed(samples);
    }
    model_->Tick();
    display_ = model_->Render();
    zoneAff_->update();
}

void TFTuner::closeEvent(QCloseEvent* event)
{
    timer_.stop();
    if (source_)
        source_->Stop();
    listening_ = false;
    QDialog::closeEvent(event);
}

void TFTuner::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFTuner::mousePressEvent(QMouseEvent* event)
{
    // Offset from the window's top-left corner to the press point, so that the window can be
    // dragged from anywhere.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TFTuner::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragOffset_);
}

void TFTuner::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(60, 90, 30), 2));
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 12, 12);
}
