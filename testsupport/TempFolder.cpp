/*
 * Makes a uniquely named folder under TMPDIR, or /tmp when that is unset or empty, and deletes it
 * with its content on destruction.
 */
#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Vantrel::TestSupport
{

TempFolder::TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvana-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop the removal. Errors go
    // to ec, since an exception leaving a destructor ends the process.
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(mPath, ec);
}

std::string TempFolder::operator/(const std::string& relative) const
{
    return mPath + "/" + relative;
}

std::string TempFolder::WriteFile(const std::string& relative, const std::string& content) const
{
    // Has to be a relative path: joining an absolute one would drop the folder in front.
    const fs::path path = fs::path(mPath) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempFolder::ReadFile(const std::string& path)
{
    // Takes a full path, such as WriteFile returns.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TempFolder::MakeFolder(const std::string& relative) const
{
    const fs::path path = fs::path(mPath) / relative;
    fs::create_directories(path);
    return path.string();
}

} // namespace Vantrel::TestSupport
