#include "settings/TextLookup.h"

#include <cmath>

#include "settings/LanguageFile.h"

namespace {

// Longest message text, and longest tail kept by ReplaceFirst and AddAutoShortcut.
constexpr qsizetype MaxTextLength = 500;

constexpr QLatin1StringView PlaceHolder1("#1");
constexpr QLatin1StringView PlaceHolder2("#2");

// Characters that never carry an automatic accelerator.
bool ExcludedFromShortcut(QChar c)
{
    static const QString excluded = QStringLiteral(
        " 0123456789.,"
        "\u00e9\u00e8\u00eb\u00ea\u00e0\u00e4\u00e2\u00fc\u00fb\u00f9\u00f6\u00f4\u00ff\u00f1\u00f5"
        "()[]'\"");
    return excluded.contains(c);
}

} // namespace

QString TranslateKey(const QString& key)
{
    for (const QString& line : MessageTable) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || eq != key.size())
            continue;
        if (QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1, MaxTextLength);
    }
    return QString::fromLatin1(MissingTranslationText);
}

QString FormatParam1(const QString& text, const QString& value)
{
    const qsizetype at = text.indexOf(PlaceHolder1);
    if (at < 0)
        return value + text;
    QString result = text;
    result.replace(at, PlaceHolder1.size(), value);
    return result;
}

QString FormatParams12(const QString& text, const QString& value1, const QString& value2)
{
    // Both placeholders are located in the caller's text, so that a first value which
    // happens to contain "#2" (a file or track name, say) is never filled in itself.
    const qsizetype at1 = text.indexOf(PlaceHolder1);
    if (at1 < 0) {
        // The first value goes in front; "#2" can only be in the text that follows it.
        const qsizetype at2 = text.indexOf(PlaceHolder2);
        if (at2 < 0)
            return value2 + value1 + text;
        return value1 + text.left(at2) + value2 + text.mid(at2 + PlaceHolder2.size());
    }
    const QString before = text.left(at1);
    const QString after = text.mid(at1 + PlaceHolder1.size());
    qsizetype at2 = before.indexOf(PlaceHolder2);
    if (at2 >= 0)
        return before.left(at2) + value2 + before.mid(at2 + PlaceHolder2.size()) + value1 + after;
    at2 = after.indexOf(PlaceHolder2);
    if (at2 >= 0)
        return before + value1 + after.left(at2) + value2 + after.mid(at2 + PlaceHolder2.size());
    return value2 + before + value1 + after;
}

QString ReplaceFirst(const QString& text, const QString& pattern, const QString& value)
{
    const qsizetype at = pattern.isEmpty() ? -1 : text.indexOf(pattern);
    if (at < 0)
        return text;
    return text.left(at) + value + text.mid(at + pattern.size(), MaxTextLength);
}

QString AddAutoShortcut(const QString& caption, QString& used)
{
    if (!AutoShortcutsEnabled)
        return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption.at(i);
        // Only the ASCII letters change case; accented small letters stay small (and excluded).
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        if (used.contains(c) || ExcludedFromShortcut(c))
            continue;
        used.append(c);
        return caption.left(i) + QLatin1Char('&') + caption.mid(i, MaxTextLength);
    }
    return caption;
}

double RoundToDecimals(double x, int n)
{
    const double power = std::pow(10.0, n);
    return std::nearbyint(x * power) / power;
}

QString IntToStrZeroPad(int v, int w)
{
    QString text = QString::number(v);
    if (v < 10 && w > 1)
        text.prepend(QLatin1Char('0'));
    if (v < 100 && w > 2)
        text.prepend(QLatin1Char('0'));
    if (v < 1000 && w > 3)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString SanitizeFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString result = name;
    for (QChar& c : result) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}
