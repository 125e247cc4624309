#pragma once
// Runs a test in one of the two builds and puts the current build back afterwards.
#include "platform/BuildVariant.h"

class VariantGuard {
public:
    explicit VariantGuard(BuildVariant v) { SelectBuildVariant(v); }
    ~VariantGuard() { SelectBuildVariant(BuildVariant::Current); }
    VariantGuard(const VariantGuard&) = delete;
    VariantGuard& operator=(const VariantGuard&) = delete;
};
