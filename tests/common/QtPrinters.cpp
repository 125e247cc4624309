/*
 * Lets gtest print Qt values readably in failure messages: the PrintTo overloads sit in Qt's
 * namespace, where argument-dependent lookup finds them. Most print what QDebug writes without
 * spaces; a character adds its code point, string lists break into lines when long, colours print
 * as hex names and key sequences as portable text.
 */
#include "tests/common/QtPrinters.h"

#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QKeySequence>
#include <QLine>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

namespace {

template <class T>
void PrintAsQtDebug(const T& value, std::ostream* os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

} // namespace

QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* os)
{
    PrintAsQtDebug(text, os);
}

void PrintTo(const QChar& c, std::ostream* os)
{
    // After the QDebug text comes the code point in at least four uppercase hex digits: 'é' prints
    // " (U+00E9)".
    PrintAsQtDebug(c, os);
    *os << " (U+" << QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper().toStdString() << ')';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    PrintAsQtDebug(bytes, os);
}

void PrintTo(const QList<QString>& lines, std::ostream* os)
{
    // Four extra characters per line, for its quotes and the separator, estimate the one-line
    // width: three lines of 20 characters count 72 and stay on one line, while a fourth such line
    // sends the list to one line per string.
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size() + 4;
    if (length <= 72) {
        *os << '{';
        for (qsizetype i = 0; i < lines.size(); ++i) {
            *os << (i ? ", " : " ");
            PrintTo(lines[i], os);
        }
        *os << (lines.isEmpty() ? "}" : " }");
        return;
    }
    *os << "{\n";
    for (const QString& line : lines) {
        *os << "  ";
        PrintTo(line, os);
        *os << '\n';
    }
    *os << '}';
}

void PrintTo(const QPoint& p, std::ostream* os) { PrintAsQtDebug(p, os); }
void PrintTo(const QPointF& p, std::ostream* os) { PrintAsQtDebug(p, os); }
void PrintTo(const QSize& s, std::ostream* os) { PrintAsQtDebug(s, os); }
void PrintTo(const QSizeF& s, std::ostream* os) { PrintAsQtDebug(s, os); }
void PrintTo(const QRect& r, std::ostream* os) { PrintAsQtDebug(r, os); }
void PrintTo(const QRectF& r, std::ostream* os) { PrintAsQtDebug(r, os); }
void PrintTo(const QLine& l, std::ostream* os) { PrintAsQtDebug(l, os); }
void PrintTo(const QLineF& l, std::ostream* os) { PrintAsQtDebug(l, os); }
void PrintTo(const QMargins& m, std::ostream* os) { PrintAsQtDebug(m, os); }

void PrintTo(const QColor& c, std::ostream* os)
{
    // A valid RGB colour prints #rrggbb when its alpha is 255 and #aarrggbb otherwise.
    if (!c.isValid())
        *os << "QColor(invalid)";
    else if (c != c.toRgb())
        PrintAsQtDebug(c, os);   // held in another colour model, it compares unequal to the same RGB: show which
    else
        *os << "QColor(" << c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toStdString() << ')';
}

void PrintTo(const QKeySequence& keys, std::ostream* os)
{
    *os << "QKeySequence(";
    // PortableText keeps the printed keys the same on every platform.
    PrintTo(keys.toString(QKeySequence::PortableText), os);
    *os << ')';
}

void PrintTo(const QVariant& v, std::ostream* os)
{
    PrintAsQtDebug(v, os);
}

QT_END_NAMESPACE
