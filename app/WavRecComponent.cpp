/*
 * One function-local static factory serves every window; CreateWavRec gives null until a non-empty
 * one is installed.
 */
#include "app/WavRecComponent.h"

namespace {

WavRecFactory& Factory()
{
    static WavRecFactory factory;
    return factory;
}

} // namespace

void InstallWavRecFactory(WavRecFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<WavRecComponent> CreateWavRec(TMainForm& form)
{
    return Factory() ? Factory()(form) : nullptr;
}
