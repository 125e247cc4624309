/*
 * Switches the program to the older build: it selects the variant first, then installs the
 * five-slot recent-files back end, then the window component factories.
 */
#include "legacy/OlderBuild.h"

#include <memory>

#include "legacy/FiveRecentFiles.h"
#include "legacy/WindowComponents.h"
#include "model/RecentFiles.h"
#include "platform/BuildVariant.h"

void InstallOlderBuild()
{
    SelectBuildVariant(BuildVariant::Older403);
    RecentFiles.InstallBackEnd(std::make_unique<TFiveRecentFiles>());
    InstallOlderBuildComponents();
}
