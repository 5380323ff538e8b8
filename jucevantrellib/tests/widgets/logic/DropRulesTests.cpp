/*
 * Checks which dropped paths a file drop target takes. One test covers the text side: wildcards
 * turned into regular expressions, whole-path matching and the messages for bad patterns. The
 * other creates real files, a folder and a named pipe in a temporary folder and runs rule sets
 * over them, since the kind of a path can only be learned from the file system.
 */
#include "jucevantrellib/widgets/logic/DropRules.h"

#include "basictools/xml_tools/CException.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

// Catches only CException. A std::regex_error that got through untranslated would leave this
// helper and fail the test.
template <typename F> std::string ErrorOf(F&& f)
{
    try
    {
        f();
    }
    catch (const Vantrel::CException& e)
    {
        return e.what();
    }
    return "";
}

TEST(DropRules, WildcardsAndPatterns)
{
    // The semicolon separates alternatives, the star becomes ".*" and the question mark a single
    // dot. Characters special to a regex are escaped, so the plus in "a+b" matches only itself.
    EXPECT_EQ(WildcardToRegex("*.wav;*.aif"), ".*\\.wav|.*\\.aif");
    EXPECT_EQ(WildcardToRegex("a+b?.txt"), "a\\+b.\\.txt");
    EXPECT_EQ(WildcardToRegex("/x/(1)[2]^$\\"), "\\/x\\/\\(1\\)\\[2\\]\\^\\$\\\\");
    struct Case
    {
        std::string wildcard;
        std::string path;
        bool match;
    };
    // The whole path must match, which is why "*.wav" refuses "a.wav.bak", and case is ignored,
    // which is why it takes "a.WAV".
    const std::vector<Case> cases = {
        {"*.wav", "/x/a.WAV", true},       {"*.wav", "/x/a.wav.bak", false},
        {"*.wav;*.aif", "/x/a.aif", true}, {"*.wav;*.aif", "/x/a.mp3", false},
        {"a+b.txt", "a+b.txt", true},      {"a+b.txt", "aab.txt", false},
        {"/x/?.wav", "/x/1.wav", true},    {"/x/?.wav", "/x/12.wav", false},
    };
    for (const Case& c : cases)
    {
        const auto pattern = CompileDropPattern(c.wildcard, "");
        ASSERT_TRUE(pattern.has_value());
        EXPECT_EQ(std::regex_match(c.path, *pattern), c.match) << c.wildcard << " " << c.path;
    }
    EXPECT_FALSE(CompileDropPattern("", "").has_value());
    EXPECT_TRUE(std::regex_match("/A/B.Mid", *CompileDropPattern("", ".*\\.mid")));
    // A result of 0 from rfind with position 0 means that the text starts with the prefix. The
    // rest of a bad regex message is left open, since the wording of regex errors differs between
    // standard libraries.
    EXPECT_EQ(ErrorOf([] { CompileDropPattern("*.wav", ".*"); })
                  .rfind("filedroptarget: pattern and regex are mutually exclusive.", 0),
              0u);
    EXPECT_EQ(
        ErrorOf([] { CompileDropPattern("", "(a"); }).rfind("Bad regex in filedroptarget: \"(a\" : ", 0), 0u);
    EXPECT_EQ(ErrorOf([] { CompileDropPattern("", "[z-a]"); }).rfind("Bad regex in filedroptarget: ", 0), 0u);
    EXPECT_EQ(JoinDroppedPaths({"/a", "/b"}), "/a;/b");
    EXPECT_EQ(JoinDroppedPaths({}), "");
}

TEST(DropRules, KindsOnARealFileSystem)
{
    Vantrel::TestSupport::TempFolder temp;
    const std::string wav = (temp / "take.WAV");
    const std::string text = (temp / "notes.txt");
    const std::string folder = (temp / "kits");
    const std::string fifo = (temp / "pipe.wav");
    const std::string gone = (temp / "gone.wav");
    std::ofstream(wav) << "RIFF";
    std::ofstream(text) << "x";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Opening a pipe for reading waits for a writer, so a check that opened the path to learn its
    // kind would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    SDropRules files;
    SDropRules folders;
    folders.mAcceptFiles = false;
    folders.mAcceptFolders = true;
    SDropRules both;
    both.mAcceptFolders = true;
    both.mAcceptMultiple = true;
    SDropRules none;
    none.mAcceptFiles = false;
    // Copied after both has been set up, so this rule set also takes folders and several paths at
    // once.
    SDropRules wavs = both;
    wavs.mPattern = CompileDropPattern("*.wav", "");

    struct Case
    {
        const SDropRules* rules;
        std::vector<std::string> paths;
        bool accepted;
        const char* what;
    };
    // A missing path is refused when only one kind is taken, but passes when both are. The pipe's
    // name matches "*.wav", so its refusal comes from its kind and not from the pattern.
    const std::vector<Case> cases = {
        {&files, {wav}, true, "a file"},
        {&files, {folder}, false, "a folder with files only"},
        {&files, {wav, text}, false, "two files, one at a time"},
        {&files, {}, true, "nothing"},
        {&files, {gone}, false, "a missing file"},
        {&files, {fifo}, false, "a pipe"},
        {&files, {"/dev/null"}, false, "a device"},
        {&folders, {folder}, true, "a folder"},
        {&folders, {wav}, false, "a file with folders only"},
        {&folders, {gone}, false, "a missing folder"},
        {&none, {wav}, false, "nothing taken"},
        {&both, {wav, folder, text}, true, "both kinds, several"},
        {&both, {gone}, true, "a missing path when both kinds are taken"},
        {&both, {fifo}, false, "a pipe among both kinds"},
        {&wavs, {wav, folder}, true, "the wildcard skips folders"},
        {&wavs, {text}, false, "a file the wildcard refuses"},
        {&wavs, {fifo}, false, "a pipe named like a sample"},
    };
    for (const Case& c : cases)
    {
        // The paths are judged together: a single refused path refuses the whole drop.
        EXPECT_EQ(AcceptsDrop(*c.rules, c.paths), c.accepted) << c.what;
    }
}

} // namespace
