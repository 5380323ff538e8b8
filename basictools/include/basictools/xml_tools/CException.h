#pragma once

#include <exception>
#include <string>

namespace Vantrel
{

// The exception of malformed description files and impossible states. Its
// text is the message, "(", the location, "::Line ", the line and ")".
class CException : public std::exception
{
public:
    CException(const std::string& message, const char* location, int line);
    ~CException() override;

    const char* what() const noexcept override;

private:
    std::string mText;
};

} // namespace Vantrel
