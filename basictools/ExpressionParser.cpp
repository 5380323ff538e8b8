#include "basictools/ExpressionParser.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace
{

// Nested parentheses and unary minus recurse; beyond this depth the text is
// refused instead of exhausting the stack.
constexpr int kMaxDepth = 256;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ExpressionParser::ExpressionParser(const std::string& text) : mEndMarker('$'), mText(text), mPosition(0) {}

double ExpressionParser::evaluate(const std::map<std::string, double>& constants)
{
    mConstants = &constants;
    mPosition = 0;
    mDepth = 0;
    const double value = sum();
    if (mPosition < mText.size())
    {
        throw Vantrel::CException("Unknown character in expression " + mText, "evaluate", 27);
    }
    return value;
}

double ExpressionParser::sum()
{
    double value = product();
    for (;;)
    {
        switch (Current())
        {
        case '+':
            Advance();
            value += product();
            break;
        case '-':
            Advance();
            value -= product();
            break;
        case ' ':
            Advance();
            break;
        default:
            return value;
        }
    }
}

double ExpressionParser::product()
{
    double value = factor();
    for (;;)
    {
        switch (Current())
        {
        case ' ':
            Advance();
            break;
        case '*':
            Advance();
            value *= factor();
            break;
        case '/':
            Advance();
            value /= factor();
            break;
        case '%':
            Advance();
            value = std::fmod(value, factor());
            break;
        case '\\':
            Advance();
            value = std::floor(value / factor());
            break;
        default:
            return value;
        }
    }
}

double ExpressionParser::factor()
{
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++mDepth};
    if (mDepth > kMaxDepth)
    {
        throw Vantrel::CException("Expression nested too deeply " + mText, "factor", 100);
    }

    while (Current() == ' ' || Current() == '+')
    {
        Advance();
    }
    const char c = Current();
    if (c == '-')
    {
        Advance();
        return -factor();
    }
    if (c == '.' || IsDigit(c))
    {
        return number();
    }
    if (c == '(')
    {
        Advance();
        const double value = sum();
        if (Current() == ')')
        {
            Advance();
            return value;
        }
        throw Vantrel::CException("Mismatching parenthesis in expression" + mText, "factor", 108);
    }
    if (mPosition < mText.size())
    {
        return constant();
    }
    throw Vantrel::CException("Unexpected end of expression " + mText, "factor", 116);
}

double ExpressionParser::number()
{
    double value = 0.0;
    while (IsDigit(Current()))
    {
        value = value * 10.0 + (Current() - '0');
        Advance();
    }
    if (Current() == '.')
    {
        Advance();
        double scale = 0.1;
        while (IsDigit(Current()))
        {
            value += (Current() - '0') * scale;
            scale *= 0.1;
            Advance();
        }
    }
    return value;
}

double ExpressionParser::constant()
{
    for (const auto& [name, value] : *mConstants)
    {
        if (!name.empty() && mText.compare(mPosition, name.size(), name) == 0)
        {
            mPosition += name.size();
            return value;
        }
    }
    throw Vantrel::CException("Unknown character in expression " + mText, "constant", 82);
}
