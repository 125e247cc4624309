#pragma once
// Names for the rows of a table of cases (a parameterised test), so that a failure, the test
// list and `ctest -R` name the row by what it is rather than by a dump of its bytes:
//
//     INSTANTIATE_TEST_SUITE_P(Table, Fit, ::testing::Values(...), RowNames());   // row.name
//     INSTANTIATE_TEST_SUITE_P(Table, Ticks, ::testing::Values(...), [](const auto& row) {
//         return CaseName(row.index, DurationName(row.param.duration), row.param.ticks);
//     });
//
// A name may hold only letters, digits and underscores: every other run of characters becomes
// one underscore, a minus sign in front of a number "minus" and a number's decimal point "p"
// (-1.5 is minus1p5). Empty pieces are left out; a name of digits alone gets "row" in front
// (ctest would take it for an unnamed row).

#include <QString>
#include <concepts>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace casenames {

// Letters and digits kept, every other run of characters one underscore, none at either end.
std::string Cleaned(std::string_view text);
std::string Number(long long value);
std::string Number(double value);

inline std::string Piece(std::string_view text) { return Cleaned(text); }
inline std::string Piece(const char* text) { return Cleaned(text ? text : ""); }
inline std::string Piece(const std::string& text) { return Cleaned(text); }
inline std::string Piece(const QString& text) { return Cleaned(text.toStdString()); }
template <class T>
    requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char>)
std::string Piece(T value)
{
    return Number(static_cast<long long>(value));
}
template <std::floating_point T>
std::string Piece(T value)
{
    return Number(static_cast<double>(value));
}

} // namespace casenames

// The name made of the pieces given (texts and numbers), joined by underscores.
template <class... Pieces>
std::string CaseName(const Pieces&... pieces)
{
    std::string name;
    for (const std::string& piece : {casenames::Piece(pieces)...}) {
        if (piece.empty())
            continue;
        if (!name.empty())
            name += '_';
        name += piece;
    }
    if (name.find_first_not_of("0123456789") == std::string::npos)
        name = "row" + name;
    return name;
}

// The generator for tables whose rows carry their own `name`.
struct RowNames {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return CaseName(row.param.name);
    }
};
