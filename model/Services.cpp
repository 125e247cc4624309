/*
 * Each neighbour pointer starts at its static do-nothing object, and installing nullptr puts it
 * back there, so the four accessors never dereference null. An installed object must outlive its
 * use or be replaced first.
 */
#include "model/Services.h"

namespace {

NullMainWindowServices gNullMainWindow;
NullMidiServices gNullMidi;
NullToolServices gNullTools;
NullScoreViewServices gNullView;

MainWindowServices* gMainWindow = &gNullMainWindow;
MidiServices* gMidi = &gNullMidi;
ToolServices* gTools = &gNullTools;
ScoreViewServices* gView = &gNullView;

} // namespace

MainWindowServices& MainWindow() { return *gMainWindow; }
MidiServices& Midi() { return *gMidi; }
ToolServices& Tools() { return *gTools; }
ScoreViewServices& View() { return *gView; }

void InstallMainWindowServices(MainWindowServices* s) { gMainWindow = s ? s : &gNullMainWindow; }
void InstallMidiServices(MidiServices* s) { gMidi = s ? s : &gNullMidi; }
void InstallToolServices(ToolServices* s) { gTools = s ? s : &gNullTools; }
void InstallScoreViewServices(ScoreViewServices* s) { gView = s ? s : &gNullView; }
