/*
 * Turns a change of a discrete parameter into a small bit mask read from an XML file, and passes
 * that mask to another parameter. Create insists on one existing file for each item of the source
 * parameter, so the item's index can select the path directly. On a notification the path goes to
 * Load, which parses the file through ParseMask when its size or time differs from the cached
 * entry. A file that cannot be read or parsed is logged or dropped, and the destination then
 * receives nothing.
 */
#include "wrapperlib/actions/XMLDataLoader.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"

#include <sys/stat.h>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr const char* kSourcePath = "wrapperlib/src/actions/XMLDataLoader";
constexpr const char* kSourceFile = "XMLDataLoader.cpp";
constexpr const char* kRoutine = "ParamChangedNotification";
// Eight rows of six columns make 48 bits, which fill the 6 bytes of the mask exactly.
constexpr int32_t kRows = 8;
constexpr int32_t kColumns = 6;

// The line is a number given by the caller, not the place of the call, and the same routine name
// is printed whichever method logs.
template <typename... Values> void LogAt(const char* category, int level, int line, const Values&... values)
{
    CLog::GetInstance()->Log(category, level, kSourceFile, ":", line, " [ ", kRoutine, " ] ", values...);
}

// std::stoi's reading: leading blanks, trailing text ignored; no number throws.
int ReadId(const XmlAttribute& attribute)
{
    // The length is passed along, so the attribute's text needs no terminator.
    return std::stoi(std::string(attribute.value(), attribute.value_size()));
}

} // namespace

// Throws when the source is not discrete, when a child has another name, or when the number of
// files found differs from the number of items.
std::unique_ptr<IParamAction> XMLDataLoader::Create(const XmlNode& element, const std::string&,
                                                    const ParamNameToId& nameToId, IActionHost& host,
                                                    JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const ActionReader reader(element, nameToId, host, shared, kSourcePath);
    const uint32_t source = reader.RequireParamId(element, "src", 131);
    const uint32_t destination = reader.RequireParamId(element, "dest", 132);
    const SParamDescriptor& descriptor = host.GetDescriptor(source);
    if (!descriptor.mIsDiscrete)
    {
        throw CException("[XMLDataLoader] SrcParam must be discrete: " + descriptor.mName, "Create", 139);
    }
    const size_t items = descriptor.mItemNames.size();
    std::vector<std::string> paths;
    JuceVantrelLib::DeclarativeUI::ForEachChildNode(
        &element, shared,
        [&](const XmlNode* child)
        {
            if (std::string(child->name()) != "child")
            {
                throw CException("[XMLDataLoader] Unknown node " + std::string(child->name()), "operator()",
                                 154);
            }
            const std::string path = reader.Require(*child, "path", 148);
            std::string folder;
            // A path that is not found adds nothing to the list, so the count test below turns a
            // missing file into an exception. Without that test the later paths would move up and
            // belong to the wrong items.
            if (Resources::GetInstance()->FindFile(path, folder, true))
            {
                paths.push_back(folder + path);
            }
        },
        1);
    if (paths.size() != items)
    {
        throw CException("[XMLDataLoader] Number of child:  " + std::to_string(paths.size()) +
                             " != Numbers of param values: " + std::to_string(items),
                         "Create", 159);
    }
    return std::make_unique<XMLDataLoader>(source, destination, std::move(paths), &host);
}

XMLDataLoader::XMLDataLoader(uint32_t source, uint32_t destination, std::vector<std::string> paths,
                             IActionHost* host)
    : mSource(source), mDestination(destination), mPaths(std::move(paths)), mHost(host),
      mRegistrations(host, this, {source})
{
}

void XMLDataLoader::OnParamChanged(uint32_t id, const ParamValue& value, int32_t)
{
    if (mHost == nullptr || id != mSource)
    {
        return;
    }
    // A destination that is the source itself comes back here.
    RunNotification(mBusy, "XMLDataLoader",
                    [&]
                    {
                        // A repeated value ends here, before the file is looked at, so a file
                        // edited on disk is noticed when the value next changes.
                        if (!value.DiffersFromFloat(mLastValue))
                        {
                            return;
                        }
                        // Stored before the load, so a file that fails is not tried again until a
                        // different value arrives.
                        mLastValue = value.GetFloat();
                        const size_t items = mHost->GetDescriptor(mSource).mItemNames.size();
                        const int32_t index = ItemIndexScaled(mLastValue, items);
                        if (index >= 0 && !mPaths.empty())
                        {
                            // The index is capped at the last path, and a negative index loads
                            // nothing.
                            Load(mPaths[std::min(static_cast<size_t>(index), mPaths.size() - 1)]);
                        }
                    });
}

void XMLDataLoader::Load(const std::string& path)
{
    // One status call gives the kind, the size and the time.
    struct stat status = {};
    // stat follows links, so a link to a regular file is accepted, while a folder or a device is
    // logged and left alone.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        LogAt("description", 4, 57, "[XML] Error on parse algorithm file ", path);
        return;
    }
    const uintmax_t size = static_cast<uintmax_t>(status.st_size);
    // Seconds and nanoseconds are joined in one number, so two edits within the same second can
    // still be told apart. The cast comes first so that the product is computed in 64 bits.
    const int64_t time = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    const auto cached = mCache.find(path);
    if (cached == mCache.end() || cached->second.mSize != size || cached->second.mTime != time)
    {
        if (size > kMaxFileSize)
        {
            LogAt("description", 4, 101, "[XML] Error on parse XML data file ", path, " : file larger than ",
                  kMaxFileSize, " bytes");
            return;
        }
        // The file is parsed into a local mask, and the cache is touched after success alone. A
        // failure half way leaves the older entry with its old size and time, so the next load
        // parses again.
        Mask mask{};
        // Counts attempts, including those that fail below; a load served from the cache does not
        // add to it.
        ++mFileReads;
        try
        {
            if (!ParseMask(path, mask))
            {
                return;
            }
        }
        catch (const std::exception& failure)
        {
            LogAt("description", 4, 101, "[XML] Error on parse XML data file ", path, " : ", failure.what());
            return;
        }
        catch (...)
        {
            LogAt("description", 4, 106, "[XML] Error on parse XML data file ", path);
            return;
        }
        SCached& entry = mCache[path];
        entry.mSize = size;
        entry.mTime = time;
        entry.mMask = mask;
    }
    // An entry exists on either way here: it was found and still matches, or it has just been
    // stored.
    const Mask& mask = mCache[path].mMask;
    mHost->SetInternalValue(mDestination, static_cast<uint32_t>(mask.size()), mask.data(), kOrigin);
}

// Returns false when there is no usable mask. Exceptions from reading an id pass through to Load,
// which logs them.
bool XMLDataLoader::ParseMask(const std::string& path, Mask& mask)
{
    XmlDocument document;
    std::string buffer;
    const XmlNode* root = nullptr;
    if (ReadXMLFile(path, document, buffer, false))
    {
        root = document.first_node("rootnode");
    }
    if (root == nullptr)
    {
        LogAt("midi", 4, 67, " Error on opening XML file : algorithm = ", path);
        return false;
    }
    mask.fill(0);
    bool outOfRange = false;
    for (const XmlNode* dest = root->first_node("dest"); dest != nullptr; dest = dest->next_sibling("dest"))
    {
        const XmlAttribute* row = dest->first_attribute("id");
        if (row == nullptr)
        {
            // A missing id gives up the whole file, whereas a pair out of range is skipped and the
            // rest still counts.
            return false;
        }
        const int d = ReadId(*row);
        for (const XmlNode* src = dest->first_node("src"); src != nullptr; src = src->next_sibling("src"))
        {
            const XmlAttribute* column = src->first_attribute("id");
            if (column == nullptr)
            {
                return false;
            }
            const int s = ReadId(*column);
            // A pair outside the mask would set bits beyond its 6 bytes.
            if (d < 0 || d >= kRows || s < 1 || s > kColumns)
            {
                outOfRange = true;
                continue;
            }
            // Rows count from 0 and columns from 1. Row 2 with column 3 gives bit 2 * 6 + 3 - 1 =
            // 14, which is bit 6 of byte 1; the last pair, row 7 with column 6, gives bit 47, the
            // top bit of byte 5.
            const int bit = d * kColumns + s - 1;
            mask[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
    // Reported once for each parse, however many pairs were skipped.
    if (outOfRange)
    {
        LogAt("description", 3, 80, "[XML] Pair out of range in algorithm file ", path);
    }
    return true;
}

} // namespace Vantrel::WrapperLib
