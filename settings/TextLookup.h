#pragma once
// Text lookup and formatting: message texts by key, placeholder filling, automatic keyboard
// accelerators for captions, and small number and file-name formatters.

#include <QString>

// What TranslateKey answers for a key that is not in the message table.
inline constexpr const char* MissingTranslationText = "[Internal error : Translation not found]";

// The message text of a key (letter case ignored, first match wins), at most 500 characters;
// MissingTranslationText when the key is not in the message table.
QString TranslateKey(const QString& key);

// The text with its first "#1" replaced by value; without "#1" the value is put in front.
QString FormatParam1(const QString& text, const QString& value);

// The text with its first "#1" replaced by value1 and its first "#2" by value2; a missing
// placeholder puts its value in front. Placeholders are looked for in the text only, never
// in the values filled in (a value that holds "#2" stays as it is).
QString FormatParams12(const QString& text, const QString& value1, const QString& value2);

// The text with the first occurrence of pattern (exact, case-sensitive) replaced by value,
// keeping at most 500 characters of what follows the pattern; unchanged when absent.
QString ReplaceFirst(const QString& text, const QString& pattern, const QString& value);

// Gives a caption a keyboard accelerator when the language file asks for automatic ones:
// "&" goes before the first character that is neither excluded (blank, digits, ".", ",",
// accented small letters, brackets, quotes) nor already in used (upper-cased letters that the
// window's earlier captions took); that character is appended to used. Unchanged when
// automatic shortcuts are off or no character is free.
QString AddAutoShortcut(const QString& caption, QString& used);

// x rounded to n decimals, halves to the even neighbour.
double RoundToDecimals(double x, int n);

// Decimal text of v with leading zeros up to width w (widths above 4 act as 4).
QString IntToStrZeroPad(int v, int w);

// The file name with \ / : * ? " < > | each replaced by "_".
QString SanitizeFileName(const QString& name);
