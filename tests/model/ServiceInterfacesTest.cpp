// The neighbour interfaces of model/Services.h have no answers of their own: every call is pure,
// so that the program's object for each neighbour must answer it (it does not build otherwise)
// and no call falls back on a do-nothing answer in the real program. The do-nothing answers
// live in the Null* classes. This reads the header itself, so that a call added later with a
// body in its interface is caught too.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/CaseNames.h"

namespace {

struct Call {
    std::string declaration;
    bool pure = false;
};

QString WithoutComments(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
    return text;
}

// Every virtual member of class `name` but its destructor, in the order declared, with whether
// it is pure (= 0). Empty when the class is not in the text.
std::vector<Call> VirtualCalls(const QString& header, const QString& name)
{
    const QString text = WithoutComments(header);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\bclass\\s+%1\\s*(:[^{;]*)?\\{").arg(name)).match(text);
    if (!m.hasMatch())
        return {};
    std::vector<Call> calls;
    const auto keep = [&calls](QString statement) {
        statement = statement.simplified();
        if (!statement.contains(QRegularExpression(QStringLiteral("\\bvirtual\\b"))) || statement.contains(QLatin1Char('~')))
            return;
        const bool pure = statement.contains(QRegularExpression(QStringLiteral("=\\s*0\\s*;$")));
        calls.push_back({statement.toStdString(), pure});
    };
    // Statements of the class body: up to a ';', or up to the '}' closing a member's body.
    const QRegularExpression access(QStringLiteral("^\\s*(public|protected|private)\\s*:$"));
    QString statement;
    int depth = 0;
    for (qsizetype i = m.capturedEnd(); i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('}') && depth == 0)
            break;
        statement += c;
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0) {
                keep(statement);
                statement.clear();
            }
        } else if (c == QLatin1Char(';') && depth == 0) {
            keep(statement);
            statement.clear();
        } else if (c == QLatin1Char(':') && depth == 0 && access.match(statement).hasMatch()) {
            statement.clear();
        }
    }
    return calls;
}

std::vector<std::string> CallsWithAnAnswer(const std::vector<Call>& calls)
{
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (!c.pure)
            out.push_back(c.declaration);
    return out;
}

QString ServicesHeader()
{
    QFile f(QStringLiteral(LB_SOURCE_DIR "/model/Services.h"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class ServiceInterfaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ServiceInterfaceTest, EveryCallIsPure)
{
    const QString header = ServicesHeader();
    ASSERT_FALSE(header.isEmpty());
    const std::vector<Call> calls = VirtualCalls(header, QString::fromLatin1(GetParam()));
    ASSERT_GE(calls.size(), 10u) << "the interface and its calls are found";
    EXPECT_EQ(CallsWithAnAnswer(calls), std::vector<std::string>{})
        << "these calls answer for the program's object; make them pure and answer them in the "
           "interface's Null class and in the program's object";
}

INSTANTIATE_TEST_SUITE_P(Interfaces, ServiceInterfaceTest,
                         ::testing::Values("MainWindowServices", "MidiServices", "ToolServices", "ScoreViewServices"),
                         [](const auto& row) { return CaseName(row.param); });

// The reading of the header itself: a call with a body is found, however it is written.
TEST(ServiceInterfaceReading, FindsTheCallsThatAnswerThemselves)
{
    const QString header = QStringLiteral(
        "class Neighbour {\n"
        "public:\n"
        "    virtual ~Neighbour() = default;\n"
        "    virtual void Pure(int a) = 0;   // a comment { with a brace\n"
        "    virtual bool Answers() const { return false; }\n"
        "    virtual void Nested(int)\n"
        "    {\n"
        "        if (true) { }\n"
        "    }\n"
        "    /* virtual void Commented() {} */\n"
        "    virtual int Spaced() const = 0 ;\n"
        "    int NotVirtual() const { return 0; }\n"
        "};\n"
        "class Other { public: virtual void Later() {} };\n");
    const std::vector<Call> calls = VirtualCalls(header, QStringLiteral("Neighbour"));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(CallsWithAnAnswer(calls),
              (std::vector<std::string>{"virtual bool Answers() const { return false; }",
                                        "virtual void Nested(int) { if (true) { } }"}));
    EXPECT_TRUE(VirtualCalls(header, QStringLiteral("Missing")).empty());
}
