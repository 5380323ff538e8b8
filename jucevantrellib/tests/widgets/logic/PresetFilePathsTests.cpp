/*
 * Builds a real folder tree with symlinks and checks that a preset name yields a path only if it
 * lies directly in the user folder.
 */
#include "widgets/logic/PresetFilePaths.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Vantrel::JuceVantrelLib::Widgets::ConfinedPresetFile;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

TEST(PresetFilePaths, OnlyFilesDirectlyInsideTheUserFolder)
{
    TempFolder temp;
    const std::string user = temp.MakeFolder("presets/User");
    temp.WriteFile("presets/User/Soft.vel", "v");
    temp.WriteFile("presets/Soft.vel", "factory");
    temp.WriteFile("outside.vel", "x");
    fs::create_symlink(temp / "outside.vel", user + "/Link.vel");
    fs::create_directory_symlink(temp / "presets", user + "/Up");

    EXPECT_EQ(ConfinedPresetFile(user, "Soft", ".vel"), user + "/Soft.vel");
    // The file need not exist, but its folder must, as the "nowhere" case below shows.
    EXPECT_EQ(ConfinedPresetFile(user, "Missing", ".vel"), user + "/Missing.vel");
    // "Link" and "Up/Soft" leave the folder through the symlinks made above; "x..y" is refused
    // merely for its two dots.
    for (const char* name : {"", "../Soft", "..", "a/b", "a\\b", "Link", "Up/Soft", "x..y"})
    {
        EXPECT_EQ(ConfinedPresetFile(user, name, ".vel"), "") << name;
    }
    EXPECT_EQ(ConfinedPresetFile(temp / "nowhere", "Soft", ".vel"), "");
    EXPECT_EQ(ConfinedPresetFile("", "Soft", ".vel"), "");
}

} // namespace
