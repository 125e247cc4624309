/*
 * Loads a Windows-1252 language file into LanguageLines and answers section and line lookups on
 * it. BuildMessageTable then walks the static Entries table and copies each listed line's quoted
 * text into MessageTable as "key=text". Loading must come before any lookup or build, since both
 * read LanguageLines as it stands. A failed load leaves the lines empty, so every section lookup
 * returns -1. The patch-configuration marker gates the whole build, and message texts get their
 * "%s" placeholders numbered on the way in.
 */
#include "settings/LanguageFile.h"

#include <QFile>
#include <iterator>

#include "platform/AppDir.h"
#include "platform/Cp1252.h"

QStringList LanguageLines;
QStringList MessageTable;
QString PatchAuthor;
bool AutoShortcutsEnabled = false;

namespace {

// The closing quote of a text must lie within this many characters after the opening one.
constexpr qsizetype MaxQuotedSpan = 500;

// Puts a numbered placeholder in place of the first "%s" of a message text.
void FillPercentS(QString& text, QLatin1StringView placeholder)
{
    // Only the first occurrence is replaced, so two calls in a row number the first and the second
    // "%s": "%s of %s" becomes "#1 of #2".
    const qsizetype at = text.indexOf(QLatin1StringView("%s"));
    if (at >= 0)
        text.replace(at, 2, placeholder);
}

// The message table, section by section in the order the build reads them.
const MessageTableEntry Entries[] = {
    {"DLG_000", 8, "Dlg-Information", 0},
    {"DLG_000", 9, "Dlg-Confirmation", 0},
    {"DLG_000", 10, "Dlg-Avertissement", 0},
    {"DLG_000", 11, "Dlg-Attention", 0},
    {"DLG_000", 12, "Dlg-Erreur", 0},
    {"DLG_000", 13, "Dlg-SaisieIncorrecte", 0},

    {"GENE_000", 7, "Gene-Piste", 0},
    {"GENE_000", 8, "Gene-Percussions", 0},
    {"GENE_000", 9, "Gene-MesureComplete", 0},
    {"GENE_000", 10, "Gene-MesureIncomplete", 0},
    {"GENE_000", 11, "Gene-MesureDepassee", 0},

    {"GENE300_000", 1, "Gene-MaxPistes", 0},
    {"GENE300_000", 2, "Gene-ConfSupPiste", 0},
    {"GENE300_000", 4, "Gene-AucunPort", 0},
    {"GENE300_000", 5, "Gene-FermerAutreLogMIDI1", 0},
    {"GENE300_000", 6, "Gene-FermerAutreLogMIDI2", 0},
    {"GENE300_000", 7, "Gene-AucunPatch", 0},
    {"GENE300_000", 8, "Gene-FichierPatchNonTrouve", 0},
    {"GENE300_000", 9, "Gene-JouerDepuis", 0},
    {"GENE300_000", 10, "Gene-AllerA", 0},
    {"GENE300_000", 11, "Gene-DrumKit", 0},
    {"GENE300_000", 12, "Gene-PisteBattUniquement", 0},
    {"GENE300_000", 13, "Gene-LieAvec", 0},
    {"GENE300_000", 14, "Gene-R\u00e9serv\u00e9Par", 0},
    {"GENE300_000", 15, "Gene-Libre", 0},

    {"GENE400_000", 1, "Gene-LimitExport300a", 0},
    {"GENE400_000", 2, "Gene-LimitExport300b", 0},
    {"GENE400_000", 3, "Fichier-Lyrabellum300", 0},
    {"GENE400_000", 4, "Gene-NotWellCloseda", 0},
    {"GENE400_000", 5, "Gene-NotWellClosedb", 0},
    {"GENE400_000", 7, "Gene-ResetToolBars", 0},
    {"GENE400_000", 8, "Gene-ExportWAVEGo", 0},
    {"GENE400_000", 9, "Gene-ExportBMPVertical", 0},
    {"GENE400_000", 11, "Gene-EmptyClipboard", 0},
    {"GENE400_000", 12, "Gene-ClipboardNotCompatible", 0},
    {"GENE400_000", 13, "Gene-WAVEExportOK", 0},
    {"GENE400_000", 14, "Gene-CreateDir", 0},
    {"GENE400_000", 16, "Gene-FontLB", 0},

    {"DLG_PROP_000", 25, "Prop-PeutPasChangerDeNbDeCordes", 2},

    {"DLG_IMPM_000", 10, "MidiImp-RecherchePiste", 0},
    {"DLG_IMPM_000", 11, "MidiImp-NonPrecise", 0},
    {"DLG_IMPM_000", 12, "MidiImp-LecturePiste", 0},
    {"DLG_IMPM_000", 13, "MidiImp-CreationPartition", 0},
    {"DLG_IMPM_000", 14, "MidiImp-OptimisationPlacementDoigts", 0},
    {"DLG_IMPM_000", 15, "MidiImp-FormatMIDINonReconnu", 0},

    {"DLG_EXPM_000", 1, "MidiExp-ExportationMIDI", 0},
    {"DLG_EXPM_000", 2, "MidiExp-EcritureFichierImpossibleEnregAb", 0},
    {"DLG_EXPM_000", 3, "MidiExp-RepetitionsTropLongues", 1},

    {"DLG_IMPA_000", 2, "ASCIIImp-AccesFicImpossibleImportationAb", 0},

    {"DLG_EXPA_000", 7, "ASCIIExp-EcritureFichierImpossibleExportAb", 0},

    {"DLG_ASS_LR_000", 9, "AssLR-AucuneCordeSelectionnee", 0},

    {"DLG_ASS_CD_000", 1, "AssCD-VerificationTerminee", 0},
    {"DLG_ASS_CD_000", 2, "AssCD-DureeInvalide", 2},

    {"DLG_PASTE_000", 8, "Paste-ImpossibleCollerDepuisPercussions", 0},
    {"DLG_PASTE_000", 9, "Paste-ImpossibleCollerVersPercussions", 0},
    {"DLG_PASTE_000", 10, "Paste-CollageImpNbCordesDiff", 0},

    {"DLG_CHORD_000", 19, "Accord-Perso", 0},
    {"DLG_CHORD_000", 20, "Accord-DonnerUnNom", 0},
    {"DLG_CHORD_000", 21, "Accord-SelectionnerSuppr", 0},
    {"DLG_CHORD_000", 22, "Accord-ConfirmerSuppr", 1},
    {"DLG_CHORD_000", 23, "Accord-SelectionnerRempl", 0},
    {"DLG_CHORD_000", 24, "Accord-SelectionnerDepl", 0},

    {"FILES_000", 1, "Fichier-EnregistrerModif", 1},
    {"FILES_000", 2, "Fichier-Introuvable", 1},
    {"FILES_000", 3, "Fichier-ExisteDeja", 1},
    {"FILES_000", 4, "Fichier-Remplacer", 0},
    {"FILES_000", 5, "Fichier-SansNom", 0},
    {"FILES_000", 6, "Fichier-AccesImpossible", 0},
    {"FILES_000", 7, "Fichier-Incorrect", 0},
    {"FILES_000", 8, "Fichier-VersionAncienne", 0},
    {"FILES_000", 9, "Fichier-ErreurMIDI", 0},
    {"FILES_000", 10, "Fichier-MIDINonReconnu", 0},
    {"FILES_000", 11, "Fichier-Lyrabellum", 0},
    {"FILES_000", 12, "Fichier-MIDI", 0},
    {"FILES_000", 13, "Fichier-ASCII", 0},
    {"FILES_000", 14, "Fichier-TousLesFichiers", 0},
    {"FILES_000", 15, "Fichier-ImportMIDI", 0},
    {"FILES_000", 16, "Fichier-ExportMIDI", 0},
    {"FILES_000", 17, "Fichier-ImportASCII", 0},
    {"FILES_000", 18, "Fichier-ExportASCII", 0},
    {"FILES_000", 19, "Fichier-PDF", 0},
    {"FILES_000", 20, "Fichier-ImprimerPDF", 0},
    {"FILES_000", 21, "Fichier-PasDImprimante", 0},

    {"DLG_DIFE_000", 2, "Repet-A", 0},

    {"DLG400_ASS_TR_000", 2, "Transpo-NotesNonPlacees", 1},
    {"GENE_EXPORT_000", 1, "Gene-WAVEExportNotStarted", 0},
    {"GENE_EXPORT_000", 2, "Gene-WAVEExportFailed", 0},
    {"GENE_EXPORT_000", 3, "Gene-WAVEExportExternal", 0},
    {"GENE_EXPORT_000", 4, "Gene-BMPExportFailed", 0},
    {"GENE_EXPORT_000", 5, "Gene-NoSoundOutput", 0},
};

} // namespace

const MessageTableEntry* MessageTableEntries(int* count)
{
    // The count is written only when a pointer is given; the table itself is static and lives for
    // the whole run.
    if (count)
        *count = static_cast<int>(std::size(Entries));
    return Entries;
}

QStringList SplitLanguageText(const QByteArray& bytes)
{
    // The whole file is decoded first, so line ends are found among characters, not bytes.
    const QString text = Cp1252::decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // A CR followed by LF counts as one line end, and a lone CR or lone LF each end a
            // line, so "a\r\nb\n\nc" gives "a", "b", "", "c".
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last line end becomes a final line; a trailing line end leaves start equal to
    // n and adds nothing.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool LoadLanguageFile(const QString& path)
{
    // The lines are cleared before opening, so a failed open or read leaves no lines of the
    // previous language behind.
    LanguageLines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll reports no failure of its own; the device error tells a failed read apart from a
    // short file.
    if (file.error() != QFileDevice::NoError)
        return false;
    LanguageLines = SplitLanguageText(bytes);
    return true;
}

QString LanguageFilePath(const QString& languageName)
{
    return AppDir + QStringLiteral("lbl/") + languageName + QStringLiteral(".lbl");
}

bool LoadLanguage(const QString& languageName)
{
    // Returns LoadLanguageFile's result. The message table is not rebuilt here, so
    // BuildMessageTable has to follow.
    return LoadLanguageFile(LanguageFilePath(languageName));
}

int FindLanguageSection(const QString& marker)
{
    const qsizetype n = LanguageLines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& line = LanguageLines.at(i);
        // The length test is a quick rejection before the case-insensitive comparison. The marker
        // must be the whole line, so a line with trailing spaces does not match.
        if (line.size() == marker.size() && line.compare(marker, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString ExtractLanguageText(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    if (open < 0)
        return QString();
    const QString rest = line.mid(open + 1, MaxQuotedSpan);
    const qsizetype close = rest.indexOf(QLatin1Char('"'));
    if (close < 0)
        return QString();
    return rest.left(close);
}

QString LanguageText(int markerLine, int k)
{
    // A failed section lookup (-1) passes straight through here and yields an empty text.
    if (markerLine < 0 || k < 0)
        return QString();
    // A damaged file may end right after a marker: lines past the end read as empty texts.
    const qsizetype index = static_cast<qsizetype>(markerLine) + k;
    if (index >= LanguageLines.size())
        return QString();
    return ExtractLanguageText(LanguageLines.at(index));
}

void BuildMessageTable()
{
    const int patchLine = FindLanguageSection(QString::fromLatin1(PatchConfigurationMarker));
    if (patchLine < 0)
        return;
    PatchAuthor = LanguageText(patchLine, 1);
    // The shortcut marker is only tested for presence; its position and the lines after it are not
    // read here.
    AutoShortcutsEnabled = FindLanguageSection(QString::fromLatin1(AutomaticShortcutsMarker)) >= 0;
    MessageTable.clear();

    const char* currentSection = nullptr;
    int markerLine = -1;
    for (const MessageTableEntry& e : Entries) {
        // Entries of one section stand together, so the marker is looked up once per run of
        // entries; qstrcmp compares the texts, not the pointers.
        if (currentSection == nullptr || qstrcmp(currentSection, e.section) != 0) {
            currentSection = e.section;
            markerLine = FindLanguageSection(QString::fromLatin1(e.section));
            if (markerLine < 0)
                return;   // this section and every later one stay out of the table
        }
        // e.line counts from the marker, so the entry DLG_000 / 8 reads the line eight below the
        // DLG_000 marker. A line past the end gives an empty text that is still added.
        QString text = LanguageText(markerLine, e.line);
        if (e.params >= 1)
            FillPercentS(text, QLatin1StringView("#1"));
        if (e.params >= 2)
            FillPercentS(text, QLatin1StringView("#2"));
        // Entries read before a missing section stay in the table, so an early return leaves a
        // partial table.
        MessageTable.append(QString::fromUtf8(e.key) + QLatin1Char('=') + text);
    }
}
