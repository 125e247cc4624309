#pragma once
// Where the message box puts its parts. Plain computation, kept apart from the window so that
// it can be checked without showing anything. Every distance is given in pixels at 96 pixels
// per inch and scaled by the box's pixels per inch over 96, rounded (halves to even).

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

// Bits of the button set, in the order the buttons appear from left to right.
enum MessageBoxButtonBit { MB_Yes = 1, MB_No = 2, MB_OK = 4, MB_Cancel = 8 };

struct MessageBoxGeometry {
    QRect label;                    // the wrapped text
    QRect icon;                     // centred on the text's height (left 16)
    // Buttons in the order OK, Yes, No, Cancel; an empty rectangle for a button not shown.
    std::array<QRect, 4> buttons;
    QSize client;                   // client area of the box
    QPoint position;                // top-left of the window on the screen
};

// A distance at 96 pixels per inch scaled to dpi.
int ScaleToDpi(int pixelsAt96, int dpi);

// The widest line width and the height of the text wrapped at words within maxWidth.
QSize WrappedTextSize(const QString& text, const QFont& font, int maxWidth);

// The largest width the text may take: 425 at 96 pixels per inch.
int MessageBoxTextWidth(int dpi);

// Lays the box out. textSize is the wrapped text's size (WrappedTextSize with
// MessageBoxTextWidth); frame is what the window frame adds to the client size; screen the
// size of the screen; centred places the box in the middle of the screen, otherwise at 8, 75.
MessageBoxGeometry ComputeMessageBoxGeometry(QSize textSize, int buttons, int dpi, QSize frame,
                                             QSize screen, bool centred);
