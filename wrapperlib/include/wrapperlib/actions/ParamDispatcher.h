#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IParamAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// A front parameter, stored nowhere, that stands for one of two backing
// parameters: the one kept in presets and state while a two-state source is
// off, the one kept in the preferences while it is on. Front changes go to
// the current backing parameter; a source change and the end of a preset
// load refresh every front parameter from its backing one.
class ParamDispatcher : public IParamAction
{
public:
    struct SEntry
    {
        uint32_t mFront = kUnknownParamId;
        // [0] kept in presets and state, [1] kept in the preferences.
        std::vector<uint32_t> mBacking;
    };

    static std::unique_ptr<IParamAction> Create(const XmlNode& element, const std::string& keyword,
                                                const ParamNameToId& nameToId, IActionHost& host,
                                                JuceVantrelLib::DeclarativeUI::SShared& shared);

    ParamDispatcher(uint32_t source, std::vector<SEntry> entries, IActionHost* host);
    ~ParamDispatcher() override = default;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;

private:
    void Refresh();
    std::vector<uint32_t> WatchedIds() const;

    uint32_t mSource;
    std::vector<SEntry> mEntries;
    IActionHost* mHost;
    uint32_t mPresetLoadingId;
    bool mLoading = true;
    bool mBusy = false;
    ListenerRegistrations mRegistrations;
};

} // namespace Vantrel::WrapperLib
