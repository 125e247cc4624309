#pragma once
// Runs a test in one of the two builds and puts back the build that was selected before.
#include "platform/BuildVariant.h"

class VariantGuard {
public:
    explicit VariantGuard(BuildVariant v) : previous_(CurrentBuildVariant()) { SelectBuildVariant(v); }
    ~VariantGuard() { SelectBuildVariant(previous_); }
    VariantGuard(const VariantGuard&) = delete;
    VariantGuard& operator=(const VariantGuard&) = delete;

private:
    BuildVariant previous_;
};
