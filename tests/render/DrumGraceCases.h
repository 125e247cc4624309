#pragma once
// The bar of a drum track that the screen and the print tests of drum grace notes both draw: a
// flam, and grace notes of other drums before a note, one a beat.

#include <array>

struct DrumGraceCase {
    const char* name;
    int key, graceKey;
};

inline constexpr std::array<DrumGraceCase, 4> kDrumGraceCases = {{{"snare flam", 38, 38},
                                                                   {"hi-hat grace before a snare", 38, 42},
                                                                   {"snare grace before a crash", 49, 38},
                                                                   {"bass-drum grace before a floor tom", 41, 36}}};
