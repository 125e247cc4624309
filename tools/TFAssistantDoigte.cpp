/*
 * Builds the automatic-fingering dialog on the shared bar-range frame. The constructor sets
 * built-in captions and then applies the language texts, and SetSong stores the song and takes its
 * bar count as the fields' upper limit. Each activation refills the two bar fields from the song.
 */
#include "tools/TFAssistantDoigte.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFAssistantDoigte::TFAssistantDoigte(QWidget* parent) : TBarRangeFrame(parent, HelpContext)
{
    setObjectName(QStringLiteral("TFAssistantDoigte"));
    setWindowTitle(QStringLiteral("Placement automatique"));
    Lab_Mesure->setText(QStringLiteral("&Mesures :"));
    Lab_a->setText(QStringLiteral("\u00e0"));
    ApplyLanguage();
}

void TFAssistantDoigte::SetSong(const cPartition* song)
{
    song_ = song;
    if (song)
        BarCount = song->BarCount;
}

void TFAssistantDoigte::ApplyLanguage()
{
    // Without the shared "DLG_000" texts nothing else is translated, so the built-in captions
    // stay.
    if (!ApplyButtonTexts())
        return;
    const LanguageSection own(QStringLiteral("DLG_ASS_FG_000"));
    if (!own.found())
        return;
    setWindowTitle(own.text(1));
    Lab_Mesure->setText(own.text(2));
    Lab_a->setText(own.text(3));
    // Shortcut letters are chosen only after the captions are final, so they come from the
    // translated texts.
    AddRangeShortcuts();
}

void TFAssistantDoigte::FormActivate()
{
    TBarRangeFrame::FormActivate();
    // These run after the base presets, so the cursor bar and the bar count replace whatever was
    // typed; FocusAfterActivation then prefers the field of a failed check over MesDeb.
    if (song_) {
        MesDeb->setText(QString::number(song_->Cursor.BarNo));
        MesFin->setText(QString::number(song_->BarCount));
    }
    FocusAfterActivation(MesDeb);
}
