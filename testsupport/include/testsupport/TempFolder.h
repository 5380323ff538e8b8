#pragma once

#include <string>

namespace Vantrel::TestSupport
{

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    // Path of a file or folder inside this one.
    std::string operator/(const std::string& relative) const;

    // Writes a file (creating its parent folders) and returns its full path.
    std::string WriteFile(const std::string& relative, const std::string& content) const;
    static std::string ReadFile(const std::string& path);
    std::string MakeFolder(const std::string& relative) const;

private:
    std::string mPath;
};

} // namespace Vantrel::TestSupport
