#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IParamAction.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{

struct SParamDescriptor;

// Sets lists of parameters to values fixed when the description was read
// each time a discrete source moves to a new value while no preset loads:
// the list of the newly selected item, then the list for all items.
class ParamReseter : public IParamAction
{
public:
    // (parameter id, normalised value)
    using Reset = std::pair<uint32_t, float>;
    struct SItemResets
    {
        std::string mName;
        std::vector<Reset> mResets;
    };

    static std::unique_ptr<IParamAction> Create(const XmlNode& element, const std::string& keyword,
                                                const ParamNameToId& nameToId, IActionHost& host,
                                                JuceVantrelLib::DeclarativeUI::SShared& shared);

    ParamReseter(uint32_t source, std::vector<SItemResets> itemResets, std::vector<Reset> allResets,
                 IActionHost* host);
    ~ParamReseter() override = default;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;

private:
    void Apply(float value);
    void Apply(const std::vector<Reset>& resets);
    std::vector<uint32_t> WatchedIds();

    std::vector<Reset> mAllResets;
    uint32_t mSource;
    float mLastValue = -1.0f;
    std::vector<SItemResets> mItemResets;
    IActionHost* mHost;
    uint32_t mHelperLoadingId = kUnknownParamId;
    uint32_t mInternalLoadingId = kUnknownParamId;
    bool mHelperLoading = false;
    bool mInternalLoading = false;
    bool mBusy = false;
    ListenerRegistrations mRegistrations;
};

} // namespace Vantrel::WrapperLib
