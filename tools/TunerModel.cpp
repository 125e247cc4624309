/*
 * Turns the peak detector's levels into a tuner display. The constructor and ChooseString fix the
 * note bins and the reference note. Each Tick reads the levels, picks the loudest of the reference
 * and the two octaves above, places 41 probes around it, sums each probe over the last three
 * frames and steps the needle toward the best one. Render only draws that state.
 */
#include "tools/TunerModel.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/PeakDetector.h"

namespace {

int Nearest(double v)
{
    // Rounds half to even in the default rounding mode, so 2.5 gives 2.
    return int(std::nearbyint(v));
}

constexpr int kLightX[13] = {-105, -85, -66, -48, -31, -15, 0, 15, 31, 48, 66, 85, 105};
constexpr int kLightY[13] = {47, 30, 18, 10, 5, 2, 0, 2, 5, 10, 18, 30, 47};

// A 16 x 16 round light, brighter when lit; Render builds the four variants once per process.
QImage Light(bool green, bool lit)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = green ? QColor(0, 230, 0) : QColor(255, 40, 40);
    const QColor off = green ? QColor(0, 90, 0) : QColor(110, 20, 20);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(lit ? on : off);
    p.drawEllipse(2, 2, 12, 12);
    return img;
}

} // namespace

TTunerModel::TTunerModel(const PeakDetector& detector)
    : detector_(detector)
{
    for (int n = FirstNote; n <= LastNote; ++n)
        noteBin_[std::size_t(n - FirstNote)] = detector_.Bin(NoteFrequency(n));
    ChooseString(40);
}

double TTunerModel::NoteFrequency(int note)
{
    // Equal-tempered pitch with note 69 at 440 Hz: note 40 gives about 82.4 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

int TTunerModel::ReferenceOf(int tuning)
{
    // Tuning 28 (about 41 Hz) is raised to 40; tuning 40 stays as it is.
    int r = tuning;
    while (NoteFrequency(r) < 60.0)
        r += 12;
    while (r > LastNote)
        r -= 12;
    return r;
}

int TTunerModel::NoteLevel(int note) const
{
    return note >= FirstNote && note <= LastNote ? noteLevel_[std::size_t(note - FirstNote)] : 0;
}

void TTunerModel::ChooseString(int tuning)
{
    reference_ = ReferenceOf(tuning);
    target_ = needle_ = 0;
    runningMax_ = -100;
    // -1 matches no note, so the next Tick computes the probes.
    detected_ = -1;
    for (auto& frame : history_)
        frame.fill(0);
}

void TTunerModel::ComputeProbes()
{
    const double f = NoteFrequency(detected_);
    for (int j = -20; j <= 20; ++j) {
        double cents;
        // Inner probes are 10 cents apart up to ±100, the outer ones 20 cents apart, so j = ±20
        // lies 300 cents off.
        if (j >= -10 && j <= 10)
            cents = 10.0 * j;
        else if (j < -10)
            cents = -100.0 + 20.0 * (j + 10);
        else
            cents = 100.0 + 20.0 * (j - 10);
        probeFreq_[std::size_t(j + 20)] = f * std::pow(2.0, cents / 1200.0);
        probeBin_[std::size_t(j + 20)] = detector_.Bin(probeFreq_[std::size_t(j + 20)]);
    }
}

void TTunerModel::Tick()
{
    for (int i = 0; i < NoteCount; ++i)
        noteLevel_[std::size_t(i)] = detector_.Level(noteBin_[std::size_t(i)]);
    const int r = reference_;
    int d = r;
    int kept = NoteLevel(r);
    // An octave wins only when strictly louder, so ties keep the lower note.
    if (r + 12 <= LastNote && NoteLevel(r + 12) > kept) {
        d = r + 12;
        kept = NoteLevel(r + 12);
    }
    if (r + 24 <= LastNote && NoteLevel(r + 24) > kept)
        d = r + 24;
    if (d != detected_) {
        detected_ = d;
        ComputeProbes();
    }
    // The oldest frame drops and the newest is read into slot 2.
    history_[0] = history_[1];
    history_[1] = history_[2];
    for (int j = 0; j < ProbeCount; ++j) {
        history_[2][std::size_t(j)] = detector_.Level(probeBin_[std::size_t(j)]);
        sum_[std::size_t(j)] = history_[0][std::size_t(j)] + history_[1][std::size_t(j)] + history_[2][std::size_t(j)];
    }
    int best = 0;
    // Ties keep the lowest probe.
    for (int j = 1; j < ProbeCount; ++j)
        if (sum_[std::size_t(j)] > sum_[std::size_t(best)])
            best = j;
    const int largest = sum_[std::size_t(best)];
    // Offset from the centre probe, clamped to the lights: probe 26 gives 6, and so does probe 30.
    const int position = std::clamp(best - 20, -6, 6);
    // The target holds while the loudest sum is below a fifth of the largest seen since
    // ChooseString.
    if (!(largest < runningMax_ / 5.0))
        target_ = position;
    if (largest > runningMax_)
        runningMax_ = largest;
    // The needle moves at most one light a tick: at 0 with target 4 it goes to 1.
    needle_ = std::clamp(target_, needle_ - 1, needle_ + 1);
}

QPoint TTunerModel::LightCentre(int i)
{
    const int k = std::clamp(i, -6, 6) + 6;
    return QPoint(kLightX[k] + 125, kLightY[k] + 10);
}

QImage TTunerModel::Render() const
{
    QImage img(251, 87, QImage::Format_RGB32);
    img.fill(QColor(141, 193, 82));
    QPainter p(&img);
    static const QImage pr1 = Light(false, false), pr2 = Light(false, true), pv1 = Light(true, false),
                        pv2 = Light(true, true);
    const int w = pr1.width();
    const int h = pr1.height();
    for (int i = -6; i <= 6; ++i) {
        const QImage& light = i == 0 ? (needle_ == 0 ? pv2 : pv1) : (needle_ == i ? pr2 : pr1);
        // Each light is centred on its LightCentre point; the middle one is green, the others red,
        // lit when the needle is on it.
        p.drawImage(kLightX[i + 6] - Nearest(w / 2.0) + 125, kLightY[i + 6] - Nearest(h / 2.0) + 10, light);
    }
    for (int n = FirstNote; n <= LastNote; ++n) {
        QColor c(255, 0, 0);
        if (n == reference_)
            c = QColor(0, 128, 0);
        else if (n == detected_)
            c = QColor(255, 255, 0);
        else if ((n - reference_) % 12 == 0)
            c = QColor(0, 0, 255);
        // A level of 100 gives a 30-pixel bar, rising from the bottom at x = 5 * (n - 24).
        const int height = Nearest(NoteLevel(n) / 100.0 * 30);
        if (height > 0)
            p.fillRect(QRect(QPoint(5 * (n - 24), img.height() - height), QPoint(5 * (n - 24) + 4, img.height() - 1)), c);
    }
    const int k = needle_ + 6;
    p.setPen(QPen(Qt::black, 3));
    // The needle ends at (125, 210), below the 87-pixel image, so only its upper part shows.
    p.drawLine(Nearest(kLightX[k] / 1.07) + 125, 200 - Nearest((200 - kLightY[k]) / 1.07) + 10, 125, 210);
    return img;
}
