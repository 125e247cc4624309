#include "model/AutoFingering.h"

// The fingering optimiser is not part of the model yet: until it is, notes stay on the strings
// the caller left them on (their pitches are kept by the caller).
void OptimiseFingerPlacement(cPiste* /*track*/, int /*firstBar*/, int /*lastBar*/)
{
}
