/*
 * Keeps the screen cursors in a static array indexed by their number; slot 0 holds the arrow.
 */
#include "app/ScreenCursors.h"

#include <array>

namespace {

std::array<QCursor, 4>& Cursors()
{
    static std::array<QCursor, 4> cursors;
    return cursors;
}

} // namespace

void InstallScreenCursors()
{
    auto& c = Cursors();
    c[0] = QCursor(Qt::ArrowCursor);
    c[1] = QCursor(Qt::PointingHandCursor);   // MAINCLICK
    c[2] = QCursor(Qt::OpenHandCursor);       // HANDFLAT
    c[3] = QCursor(Qt::ClosedHandCursor);     // HANDGRAB
}

QCursor ScreenCursor(int number)
{
    // Slot 0 is never returned from here; any number outside 1..3 gets a new arrow.
    if (number < 1 || number > 3)
        return QCursor(Qt::ArrowCursor);
    return Cursors()[size_t(number)];
}
