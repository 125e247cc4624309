#pragma once
// Which of the two programs built from this source tree is running: the current editor
// (lyrabellum) or the older 4.0.3 build (lyrabellum403). The older build's entry point selects
// its variant before anything else runs; the shared code branches on OlderBuild() wherever the
// two programs differ (file version written, clipboard header, splash text, settings keys...).

enum class BuildVariant { Current, Older403 };

// Selects the variant; called once at the very start of main(), tests switch it per case.
void SelectBuildVariant(BuildVariant variant);

BuildVariant CurrentBuildVariant();

// True in the older build.
bool OlderBuild();
