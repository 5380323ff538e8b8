#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IParamAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Rewrites the name, normalised default and unit of a destination parameter
// from the entry of a discrete source's current item, and may put the
// destination back to that default.
class ParamInfoModifier : public IParamAction
{
public:
    struct SParamInfoChange
    {
        std::string mName;
        float mDefaultValue = 0.5f;
        bool mResetOnChange = false;
        std::string mUnit;
    };

    static std::unique_ptr<IParamAction> Create(const XmlNode& element, const std::string& keyword,
                                                const ParamNameToId& nameToId, IActionHost& host,
                                                JuceVantrelLib::DeclarativeUI::SShared& shared);

    // ids: the source, then the destination.
    ParamInfoModifier(std::vector<uint32_t> ids, std::vector<SParamInfoChange> entries, IActionHost* host);
    ~ParamInfoModifier() override = default;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;

private:
    void Apply(const ParamValue& value);

    std::vector<uint32_t> mIds;
    std::vector<SParamInfoChange> mEntries;
    IActionHost* mHost;
    bool mBusy = false;
    ListenerRegistrations mRegistrations;
};

} // namespace Vantrel::WrapperLib
