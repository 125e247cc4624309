#pragma once
// The print and print-preview commands of the song (Fichier_Imprimer, Fichier_Imp_Apercu); the
// printer they use is the printer unit's.

#include <functional>

#include "render/Printer.h"

class TFApercuAvImp;

// The print command: the print dialog, then the pages chosen on the printer in use.
void PrintSong();

// The print-preview command: the preview window, shown modally. Tests install a handler that
// drives the window instead of showing it modally.
void PrintPreview();
using PrintPreviewHandler = std::function<void(TFApercuAvImp&)>;
PrintPreviewHandler SetPrintPreviewHandler(PrintPreviewHandler handler);
