#pragma once
// A text shown above a beat.

#include <QString>

class cTexte {
public:
    static constexpr int MaxLength = 50;

    QString Text;

    // Stores the text cut to MaxLength characters.
    void SetText(const QString& text) { Text = text.left(MaxLength); }
};

// Copies up to MaxLength characters.
inline void CopyText(const cTexte& source, cTexte& target) { target.SetText(source.Text); }
