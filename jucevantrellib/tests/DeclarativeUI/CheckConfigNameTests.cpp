/*
 * Runs the config name check over a table of names and compares both the returned verdict and the
 * message. The message is preset before each call, so an accepted name must leave it untouched and
 * a rejected one must replace it.
 */
#include "dialogs/CheckConfigName.h"

#include <gtest/gtest.h>

#include <string>

using Vantrel::JuceVantrelLib::CheckConfigName;

TEST(CheckConfigName, LengthEmptinessAndCharactersInThatOrder)
{
    const std::string badCharacters = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    // The length limit is inclusive: 20 characters pass and 21 fail. Spaces alone count as a name,
    // and the explicit length of the last entry keeps its embedded null character.
    const struct
    {
        std::string name;
        int maxLength;
        bool ok;
        std::string message;
    } cases[] = {
        {std::string(20, 'a'), 20, true, "untouched"},
        {std::string(21, 'a'), 20, false, "The name's length cannot exceed 20 characters"},
        {"", 20, false, "Please enter a name for this config"},
        {"a/b", 20, false, badCharacters},
        {"a,b", 20, false, badCharacters},
        {"Caf\xC3\xA9", 20, false, badCharacters},
        {"   ", 20, true, "untouched"},
        {"Live (Stage) [2] {x} & Co's_-.", 128, true, "untouched"},
        // The length rule comes first, also for a name that would fail later.
        {"a/b/c", 2, false, "The name's length cannot exceed 2 characters"},
        {std::string("a\0b", 3), 20, false, badCharacters},
    };
    for (const auto& c : cases)
    {
        std::string message = "untouched";
        EXPECT_EQ(CheckConfigName(c.name, c.maxLength, message), c.ok) << "'" << c.name << "'";
        EXPECT_EQ(message, c.message) << "'" << c.name << "'";
    }
}
