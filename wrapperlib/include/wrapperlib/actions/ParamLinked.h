#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IParamAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// A group of parameters that move together: a change of one member is
// copied to every other member, as its complement where exactly one of the
// two is reversed. An optional link parameter switches the coupling; when
// it is switched on every member takes the first member's value.
class ParamLinked : public IParamAction
{
public:
    struct SMember
    {
        uint32_t mId = kUnknownParamId;
        bool mReverse = false;
    };

    // Null for an element reserved to the preset-host product in any other product.
    static std::unique_ptr<IParamAction> Create(const XmlNode& element, const std::string& keyword,
                                                const ParamNameToId& nameToId, IActionHost& host,
                                                JuceVantrelLib::DeclarativeUI::SShared& shared);

    ParamLinked(uint32_t link, std::vector<SMember> members, IActionHost* host);
    ~ParamLinked() override = default;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;

private:
    void Handle(uint32_t id, const ParamValue& value);
    void Write(uint32_t id, float value);
    std::vector<uint32_t> WatchedIds() const;

    uint32_t mLink;
    std::vector<SMember> mMembers;
    IActionHost* mHost;
    bool mLinked;
    uint32_t mNotifyingId = 0;
    ListenerRegistrations mRegistrations;
};

} // namespace Vantrel::WrapperLib
