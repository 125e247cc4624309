#pragma once
// Start of the older build (4.0.3): selects its variant and installs its own back-ends (the
// five-entry recent-files list, the timer component, the WAVE recorder) before anything else
// of the program runs.

void InstallOlderBuild();
