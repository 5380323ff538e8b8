#include "basictools/xml_tools/CException.h"

namespace Vantrel
{

CException::CException(const std::string& message, const char* location, int line)
    : mText(message + "(" + (location != nullptr ? location : "") + "::Line " + std::to_string(line) + ")")
{
}

CException::~CException() = default;

const char* CException::what() const noexcept
{
    return mText.c_str();
}

} // namespace Vantrel
