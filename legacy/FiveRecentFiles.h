#pragma once
// The older build's recent-files list: five slots kept by the main window itself, slot 1 the
// most recent, stored under "Fichier1" .. "Fichier5" of section "Config". Files missing at
// start-up drop out; a file opened again moves to the top; the menu shows "&1  name".

#include <QString>
#include <array>

#include "model/RecentFiles.h"

class TFiveRecentFiles : public RecentFilesBackEnd {
public:
    static constexpr int SlotCount = 5;

    // Puts the path into slot 1: from slot k the slots above it move down by one; from no slot
    // every entry moves down and the fifth is dropped. Names compare exactly (with case).
    // Nothing when the file does not exist.
    void Add(const QString& path) override;
    // Reads "Fichier1" .. "Fichier5" in order; each name that is not empty and names an
    // existing file takes the next free slot.
    void Load(const IniFile& ini) override;
    // Writes the five slots (empty for free ones).
    bool Save(IniFile& ini) const override;
    QStringList Items() const override;
    // "&i" and two spaces before the file name without its folder.
    QString MenuText(int index) const override;

    // Slot i (1 .. 5), empty when free.
    QString Slot(int i) const { return slots_.at(size_t(i - 1)); }

private:
    std::array<QString, SlotCount> slots_;
};
