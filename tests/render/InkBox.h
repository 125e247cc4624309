#pragma once
// Finding what a drawing put into an image: the bounding box of the pixels that differ from
// the background, and pixel comparisons by colour.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <vector>

// True when the pixel is darker than the threshold on a white background (ink of any colour
// counts when one channel falls below it).
inline bool IsInk(const QImage& image, int x, int y, int threshold = 160)
{
    const QRgb p = image.pixel(x, y);
    return qRed(p) < threshold || qGreen(p) < threshold || qBlue(p) < threshold;
}

// Bounding box of the ink inside area (the whole image when area is empty); a null QRect when
// there is none.
inline QRect InkBox(const QImage& image, QRect area = QRect(), int threshold = 160)
{
    if (area.isEmpty())
        area = image.rect();
    area = area.intersected(image.rect());
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1,
        bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(image, x, y, threshold)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool SameColor(QRgb pixel, const QColor& color)
{
    return qRed(pixel) == color.red() && qGreen(pixel) == color.green()
        && qBlue(pixel) == color.blue();
}

// The rows of an image inked over more than three tenths of its width, one y per line however
// thick it is drawn: the string and staff lines of a printed page.
inline std::vector<int> InkedRows(const QImage& page)
{
    std::vector<int> lines;
    for (int y = 0; y < page.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < page.width(); ++x)
            ink += IsInk(page, x, y) ? 1 : 0;
        if (ink > page.width() * 3 / 10 && (lines.empty() || y > lines.back() + 3))
            lines.push_back(y);
    }
    return lines;
}

// The string lines of a printed page grouped into tracks: an inked row (InkedRows) one string
// gap (gap pixels, give or take 3) below the one before it belongs to the same track.
inline std::vector<std::vector<int>> StringLineGroups(const QImage& page, double gap)
{
    std::vector<std::vector<int>> tracks;
    for (int y : InkedRows(page)) {
        if (tracks.empty() || std::abs(y - tracks.back().back() - gap) > 3)
            tracks.emplace_back();
        tracks.back().push_back(y);
    }
    return tracks;
}

// The number of lines of each group.
inline std::vector<size_t> GroupSizes(const std::vector<std::vector<int>>& groups)
{
    std::vector<size_t> sizes;
    for (const auto& g : groups)
        sizes.push_back(g.size());
    return sizes;
}
