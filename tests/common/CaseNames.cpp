#include "tests/common/CaseNames.h"

#include <QLocale>
#include <cctype>
#include <cmath>

std::string casenames::Cleaned(std::string_view text)
{
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus sign in front of a number, not a hyphen inside a word ("-4", not "slide-1").
        const bool minus = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))
                           && (i == 0 || !alnum(text[i - 1]));
        if (!alnum(c) && !minus) {
            gap = true;
            continue;
        }
        if (gap && !out.empty())
            out += '_';
        out += minus ? std::string("minus") : std::string(1, c);
        gap = false;
    }
    return out;
}

std::string casenames::Number(long long value)
{
    return value < 0 ? "minus" + std::to_string(-value) : std::to_string(value);
}

std::string casenames::Number(double value)
{
    // Up to six significant digits, as a reader writes them: 0.5, 1.3, 586.
    std::string text = QLocale::c().toString(std::fabs(value), 'g', 6).toStdString();
    for (char& c : text)
        if (c == '.')
            c = 'p';
        else if (c == '+' || c == '-')
            c = '_';
    return (value < 0 ? "minus" : "") + Cleaned(text);
}
