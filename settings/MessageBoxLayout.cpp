/*
 * Lays out the message box without showing a window. ScaleToDpi turns every 96-dpi distance into
 * device pixels, and WrappedTextSize measures the text wrapped within the width
 * MessageBoxTextWidth gives. ComputeMessageBoxGeometry places the label, icon and buttons from
 * that measured size, then sets the client size and window position.
 */
#include "settings/MessageBoxLayout.h"

#include <QFontMetrics>
#include <climits>
#include <cmath>

int ScaleToDpi(int pixelsAt96, int dpi)
{
    // A zero or negative dpi counts as 96, so distances stay unscaled. nearbyint rounds halves to
    // even under the default rounding mode: 425 at 144 dpi is 637.5, which gives 638.
    if (dpi <= 0)
        dpi = 96;
    return static_cast<int>(std::nearbyint(double(pixelsAt96) * dpi / 96.0));
}

int MessageBoxTextWidth(int dpi)
{
    return ScaleToDpi(425, dpi);
}

QSize WrappedTextSize(const QString& text, const QFont& font, int maxWidth)
{
    // Empty text is zero wide but keeps one line's height.
    if (text.isEmpty())
        return QSize(0, QFontMetrics(font).height());
    const QFontMetrics fm(font);
    // A height of INT_MAX / 4 leaves the rectangle practically unbounded downwards. The width is
    // limited afterwards because a single word longer than maxWidth can make the bounding box
    // wider.
    const QRect r = fm.boundingRect(QRect(0, 0, maxWidth, INT_MAX / 4),
                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                                    text);
    return QSize(qMin(r.width(), maxWidth), r.height());
}

MessageBoxGeometry ComputeMessageBoxGeometry(QSize textSize, int buttons, int dpi, QSize frame,
                                             QSize screen, bool centred)
{
    auto s = [dpi](int v) { return ScaleToDpi(v, dpi); };
    MessageBoxGeometry g;

    // The text: at left 64, top 16, at most 425 wide, as tall as its lines.
    g.label = QRect(s(64), s(16), qMin(textSize.width(), s(425)), textSize.height());
    int clientWidth = g.label.left() + g.label.width() + s(16);

    const int iconSize = s(32);
    // When the text is shorter than the icon, the icon rises above the label's top: a 16-pixel
    // text at 96 dpi puts the icon's top at 8.
    g.icon = QRect(s(16), g.label.top() + (g.label.height() - iconSize) / 2, iconSize, iconSize);

    // The button row, centred; the box widens to hold it with 14 on each side.
    const int order[4] = {MB_OK, MB_Yes, MB_No, MB_Cancel};
    int n = 0;
    for (int bit : order)
        if (buttons & bit)
            ++n;
    const int buttonWidth = s(81);
    const int buttonHeight = s(26);
    const int gap = s(10);
    const int rowWidth = n > 0 ? n * buttonWidth + (n - 1) * gap : 0;
    // Example at 96 dpi with two buttons: the row is 172 wide and needs 200. A 100-wide label
    // gives a client width of 180, so the client widens to 200 and the first button starts at 14.
    if (clientWidth < rowWidth + s(28))
        clientWidth = rowWidth + s(28);
    const int top = g.label.top() + g.label.height() + s(25);
    int x = (clientWidth - rowWidth) / 2;
    // Buttons are placed left to right in the order array, not in bit order, and a button not
    // shown keeps its default empty rectangle.
    for (int i = 0; i < 4; ++i) {
        if (buttons & order[i]) {
            g.buttons[size_t(i)] = QRect(x, top, buttonWidth, buttonHeight);
            x += gap + buttonWidth;
        }
    }
    g.client = QSize(clientWidth, top + buttonHeight + s(12));

    if (centred) {
        const QSize outer = g.client + frame;
        g.position = QPoint(static_cast<int>(std::nearbyint((screen.width() - outer.width()) / 2.0)),
                            static_cast<int>(std::nearbyint((screen.height() - outer.height()) / 2.0)));
    } else {
        g.position = QPoint(s(8), s(75));
    }
    return g;
}
