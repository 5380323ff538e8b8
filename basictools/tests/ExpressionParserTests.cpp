/*
 * Runs short arithmetic texts through a fresh parser for each evaluation and checks either the
 * number that comes back or the complete text of the exception thrown. Values and failures share
 * one path: the error helper calls the value helper and turns a CException into its message. The
 * expected messages include the function name and line number they end with, so a change to those
 * numbers fails the table of errors.
 */
#include "basictools/ExpressionParser.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Constants = std::map<std::string, double>;

double Evaluate(const std::string& text, const Constants& constants = {})
{
    ExpressionParser parser(text);
    return parser.evaluate(constants);
}

std::string Error(const std::string& text, const Constants& constants = {})
{
    try
    {
        Evaluate(text, constants);
    }
    catch (const Vantrel::CException& error)
    {
        return error.what();
    }
    // A text that evaluates gives this marker, so a case that ought to fail shows up as an
    // ordinary string mismatch.
    return "no exception";
}

TEST(ExpressionParser, Values)
{
    const Constants constants = {{"w", 5}, {"W2", 7}, {"$x", 2}};
    // The backslash divides and rounds down, so -7\2 goes from -3.5 to -4, while % keeps the sign
    // of the left operand and -7%3 is -1. Equal operators group from the left: 8-2-1 is 5, not 7.
    const std::pair<const char*, double> cases[] = {
        {"1+2*3", 7},     {"(1+2)*3", 9}, {"2*-3", -6}, {"--3", 3},   {"+ 3", 3},    {" 1 + 2 ", 3},
        {"7\\2", 3},      {"-7\\2", -4},  {"7%3", 1},   {"-7%3", -1}, {"7/2", 3.5},  {"1.", 1},
        {".5", 0.5},      {"w*2", 10},    {"W2+1", 8},  {"8-2-1", 5}, {"12/2/3", 2}, {"$x*3", 6},
        {"2*(w-W2)", -4}, {"-(1+1)", -2}, {"+-+2", -2},
    };
    for (const auto& [text, expected] : cases)
    {
        // This comparison tolerates a few units in the last place, which is why the exact digits
        // of 0.3 get checks of their own.
        EXPECT_DOUBLE_EQ(Evaluate(text, constants), expected) << text;
    }
    // Digits are accumulated, not converted by the library.
    EXPECT_EQ(Evaluate("0.3"), 3 * 0.1);
    // The literal 0.3 is a different double, so converting with strtod would fail here.
    EXPECT_EQ(Evaluate("0.3"), 0.30000000000000004);
}

TEST(ExpressionParser, DivisionByZeroFollowsIeee)
{
    EXPECT_EQ(Evaluate("2/0"), INFINITY);
    EXPECT_TRUE(std::isnan(Evaluate("0/0")));
    EXPECT_TRUE(std::isnan(Evaluate("1%0")));
    // Rounding infinity down leaves it infinite.
    EXPECT_EQ(Evaluate("1\\0"), INFINITY);
}

TEST(ExpressionParser, Errors)
{
    const Constants constants = {{"w", 5}, {"width", 9}};
    // Input left over after a complete value is reported by evaluate, a missing operand or
    // parenthesis by factor, and a name without a constant by constant. That is why 2w fails in
    // evaluate although w is defined.
    const std::pair<const char*, std::string> cases[] = {
        {"1 2", "Unknown character in expression 1 2(evaluate::Line 27)"},
        {"2w", "Unknown character in expression 2w(evaluate::Line 27)"},
        {"1e3", "Unknown character in expression 1e3(evaluate::Line 27)"},
        {"1.2.3", "Unknown character in expression 1.2.3(evaluate::Line 27)"},
        {"(1+2", "Mismatching parenthesis in expression(1+2(factor::Line 108)"},
        {"1+", "Unexpected end of expression 1+(factor::Line 116)"},
        {"", "Unexpected end of expression (factor::Line 116)"},
        {"x", "Unknown character in expression x(constant::Line 82)"},
        {"$", "Unknown character in expression $(constant::Line 82)"},
        // w matches first and leaves "idth".
        {"width", "Unknown character in expression width(evaluate::Line 27)"},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(Error(text, constants), expected) << text;
    }
}

TEST(ExpressionParser, DeepNestingIsRefused)
{
    for (const char c : {'(', '-'})
    {
        const std::string text(100000, c);
        const std::string error = Error(text);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check. The line number stays open here, unlike in the table of errors.
        EXPECT_EQ(error.rfind("Expression nested too deeply " + std::string(10, c), 0), 0u) << c;
        EXPECT_NE(error.find("(factor::Line "), std::string::npos);
    }
    // Nesting within the limit still evaluates.
    EXPECT_EQ(Evaluate(std::string(200, '(') + "1" + std::string(200, ')')), 1);
    // An even count of minus signs cancels out, so the result is 1 and not -1.
    EXPECT_EQ(Evaluate(std::string(200, '-') + "1"), 1);
}

TEST(ExpressionParser, EmptyConstantNameIsSkipped)
{
    // An empty name is a prefix of every text. Tried as a constant, it would match in front of a
    // without consuming a character.
    EXPECT_EQ(Evaluate("a+1", {{"", 100}, {"a", 1}}), 2);
    EXPECT_EQ(Error("b", {{"", 100}}), "Unknown character in expression b(constant::Line 82)");
}

} // namespace
