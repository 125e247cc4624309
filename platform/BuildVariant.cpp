/*
 * Holds the variant in one atomic, so every thread reads whatever SelectBuildVariant last stored.
 */
#include "platform/BuildVariant.h"

#include <atomic>

namespace {
std::atomic<BuildVariant> gVariant{BuildVariant::Current};
}

void SelectBuildVariant(BuildVariant variant)
{
    gVariant.store(variant);
}

BuildVariant CurrentBuildVariant()
{
    return gVariant.load();
}

bool OlderBuild()
{
    return gVariant.load() == BuildVariant::Older403;
}
