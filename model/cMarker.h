#pragma once
// A named, coloured marker on a bar. The song owns its markers and chains them in bar order.

#include <QString>
#include <cstdint>

class cMesure;

class cMarker {
public:
    static constexpr int MaxNameLength = 100;

    cMesure* Bar = nullptr;        // owner bar
    QString Name;
    uint32_t Colour = 0;           // 0x00BBGGRR
    cMarker* Prev = nullptr;
    cMarker* Next = nullptr;
};

// Copies name and colour.
inline void CopyMarker(const cMarker& source, cMarker& target)
{
    target.Name = source.Name;
    target.Colour = source.Colour;
}
