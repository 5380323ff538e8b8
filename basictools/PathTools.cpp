#include "PathTools.h"

#include <iterator>

namespace Vantrel
{

bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty() && std::next(r) == root.end())
        {
            // A root written with a trailing separator.
            return true;
        }
        if (p == path.end() || *p != *r)
        {
            return false;
        }
    }
    return true;
}

} // namespace Vantrel
