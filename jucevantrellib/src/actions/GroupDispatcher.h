#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Assigns items (a discrete parameter each, shown by components) to numbered
// groups: in edit mode a click on an item's component puts it into the
// current group or takes it out; the current group's items are highlighted.
class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    using SItem = std::pair<uint32_t, std::vector<DeclarativeUI::SmartComponent*>>;

    static GroupDispatcher* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& ids, std::vector<SItem> groups);
    ~GroupDispatcher() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int GetCurrentGroup() const { return mCurrentGroup; }
    bool IsEditMode() const { return mEditMode; }

private:
    int IndexOf(uint32_t id);
    void Highlight(const SItem& item, bool on);

    std::vector<SItem> mGroups;
    int mCurrentGroup = 0;
    bool mEditMode = false;
    boost::signals2::signal<void(int, int)> mGroupChangedSignal;
    boost::signals2::signal<void(int)> mSelectGroupSignal;
};

} // namespace Vantrel::JuceVantrelLib
