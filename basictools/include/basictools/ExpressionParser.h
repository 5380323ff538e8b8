#pragma once

#include <cstdint>
#include <map>
#include <string>

// Evaluates the arithmetic of a numeric description attribute: '+', '-',
// '*', '/', '%' (fmod) and '\' (floor division), unary signs, parentheses,
// decimal numbers and named constants. Malformed text throws
// Vantrel::CException. The text must outlive the parser.
class ExpressionParser
{
public:
    explicit ExpressionParser(const std::string& text);

    double evaluate(const std::map<std::string, double>& constants);

private:
    double sum();
    double product();
    double factor();
    double number();
    double constant();

    char Current() const { return mPosition < mText.size() ? mText[mPosition] : mEndMarker; }
    void Advance() { ++mPosition; }

    char mEndMarker;
    const std::string& mText;
    uint64_t mPosition;
    const std::map<std::string, double>* mConstants = nullptr;
    int mDepth = 0;
};
