#include "dialogs/IsIntegerString.h"

#include <gtest/gtest.h>

#include <string>

using Vantrel::JuceVantrelLib::IsIntegerString;

TEST(IsIntegerString, SignedDigitsOnlyAreIntegers)
{
    const struct
    {
        std::string text;
        bool integer;
    } cases[] = {
        {"42", true},    {"-7", true},  {"+007", true}, {"99999999999999999999999", true},
        {"", false},     {"-", false},  {"+", false},   {"4.5", false},
        {"12px", false}, {" 3", false}, {"3 ", false},  {std::string("1\0", 2), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsIntegerString(c.text), c.integer) << "'" << c.text << "'";
    }
}
