#pragma once
// Qt values in test failures read as text: "Fa" rather than { 2-byte object <46-00>, ... }.
//
// GoogleTest prints a value through a PrintTo it finds beside the value's type. This header is
// put in front of every test source by the build (see the test targets in CMakeLists.txt), so
// every comparison of these types prints them this way, in every test folder. Lists and other
// containers of them (QStringList, QList<QPoint>, std::vector<QString>) print element by
// element through these.

#include <QtCore/qglobal.h>
#include <iosfwd>

QT_BEGIN_NAMESPACE

class QByteArray;
class QChar;
class QColor;
class QKeySequence;
class QLine;
class QLineF;
class QMargins;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QString;
class QVariant;
template <typename T>
class QList;

// Quoted, with Qt's escapes for quotes, backslashes and control characters.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QChar& c, std::ostream* os);
// Quoted, bytes outside printable ASCII as \xNN.
void PrintTo(const QByteArray& bytes, std::ostream* os);
// Every line, one a line when they do not fit on one (GoogleTest's own container printing
// would stop after 32).
void PrintTo(const QList<QString>& lines, std::ostream* os);
// As Qt's debug output writes them: QPoint(1,2), QRect(10,20 700x500), QSize(640, 480).
void PrintTo(const QPoint& p, std::ostream* os);
void PrintTo(const QPointF& p, std::ostream* os);
void PrintTo(const QSize& s, std::ostream* os);
void PrintTo(const QSizeF& s, std::ostream* os);
void PrintTo(const QRect& r, std::ostream* os);
void PrintTo(const QRectF& r, std::ostream* os);
void PrintTo(const QLine& l, std::ostream* os);
void PrintTo(const QLineF& l, std::ostream* os);
void PrintTo(const QMargins& m, std::ostream* os);
// QColor(#rrggbb), with the alpha first when it is not opaque; QColor(invalid).
void PrintTo(const QColor& c, std::ostream* os);
// As written in menus, portably: QKeySequence("Ctrl+Shift+Left").
void PrintTo(const QKeySequence& keys, std::ostream* os);
// Its type and value: QVariant(int, 5).
void PrintTo(const QVariant& v, std::ostream* os);

QT_END_NAMESPACE
