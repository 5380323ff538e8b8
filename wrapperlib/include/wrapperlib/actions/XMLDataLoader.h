#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Ties every item of a discrete source to a data file of the product: a
// change of the source reads the file of the selected item, turns its
// "dest"/"src" pairs into a 48-bit connection mask and writes the 6 bytes to
// a data parameter. Masks are kept per file with the file's size and time,
// so a file is read again only when it changed.
class XMLDataLoader : public IParamAction
{
public:
    static constexpr size_t kMaskBytes = 6;
    // Data files beyond this size are refused.
    static constexpr uintmax_t kMaxFileSize = 1u << 20;
    using Mask = std::array<uint8_t, kMaskBytes>;

    static std::unique_ptr<IParamAction> Create(const XmlNode& element, const std::string& keyword,
                                                const ParamNameToId& nameToId, IActionHost& host,
                                                JuceVantrelLib::DeclarativeUI::SShared& shared);

    XMLDataLoader(uint32_t source, uint32_t destination, std::vector<std::string> paths, IActionHost* host);
    ~XMLDataLoader() override = default;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;

    // The mask of a data file's text; false (logged) when the file holds no
    // "rootnode" or a pair without "id"; throws on malformed text or ids.
    static bool ParseMask(const std::string& path, Mask& mask);

    // How many times a data file was read (tests and the benchmark).
    size_t GetFileReads() const { return mFileReads; }

private:
    struct SCached
    {
        uintmax_t mSize = 0;
        // Nanoseconds of the modification time.
        int64_t mTime = 0;
        Mask mMask{};
    };

    void Load(const std::string& path);

    uint32_t mSource;
    uint32_t mDestination;
    std::vector<std::string> mPaths;
    IActionHost* mHost;
    float mLastValue = -1.0f;
    bool mBusy = false;
    size_t mFileReads = 0;
    std::map<std::string, SCached> mCache;
    ListenerRegistrations mRegistrations;
};

} // namespace Vantrel::WrapperLib
