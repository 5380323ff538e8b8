#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/Params/IParamSelectorView.h"

#include <boost/signals2/signal.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

class ParamMappingMgr;
class VuzurViewComp;

// The "param-selector" element: shows which parameter a macro or a mapped
// control drives and lets the user choose it from a menu or start the
// assignment mode. The mapping manager keeps its text and signals up to date;
// the selector only answers clicks. It lives inside the editor's root view.
// Message thread only.
class ParamSelector : public JuceVantrelLib::DeclarativeUI::SmartComponent, public IParamSelectorView
{
public:
    using XmlNode = JuceVantrelLib::DeclarativeUI::XmlNode;
    using SShared = JuceVantrelLib::DeclarativeUI::SShared;

    // Candidates shown in one menu before they go into groups of this size.
    static constexpr size_t kGroupSize = 20;

    struct SAttributes
    {
        std::string mMappedName;
        bool mShowPopup = true;
        int32_t mMappingIndex = -1;
        int32_t mIndirection = 0;
        bool mShowPrefix = false;
        // Transparent black: no arrow.
        juce::Colour mArrowColour = juce::Colour(0x00000000u);
        VuzurViewComp* mRootView = nullptr;
    };

    // Throws CException when the build's root is not the editor's root view
    // or an index expression does not evaluate; the element is then not built.
    static ParamSelector* Create(const XmlNode* element, const std::string& name, ParamMappingMgr& manager,
                                 SShared& shared);

    ParamSelector(const std::string& name, ParamMappingMgr& manager, const SAttributes& attributes);
    ~ParamSelector() override;

    // SmartComponent
    void mouseDown(const juce::MouseEvent& event) override;
    void LayoutChildren() override;
    void DrawOverChildren(juce::Graphics& g) override;

    // IParamSelectorView: what the mapping manager calls.
    int32_t GetLinkPosition() const override { return mMappingIndex; }
    bool GetShowPrefix() const override { return mShowPrefix; }
    void SetComponentSkin(const std::string& skin) override { SetDisplayText(skin); }
    void SetParamDefined(bool defined) override { mParamDefined(defined ? 1 : 0); }
    void SetNbDiscretizationSteps(int32_t steps) override { mNbDiscretizationSteps(steps); }
    void SetBipolar(bool bipolar) override { mBipolar(bipolar ? 1 : 0); }

    int32_t GetMappingIndex() const { return mMappingIndex; }
    int32_t GetIndirection() const { return mIndirection; }
    bool GetShowPopup() const { return mShowPopup; }
    const std::string& GetMappedName() const { return mMappedName; }
    juce::Colour GetArrowColour() const { return mArrowColour; }
    const juce::Path& GetArrow() const { return mArrow; }
    void SetDisplayText(const std::string& text);

    // Shows "-" and unassigns the selector's mapping (the slot "Reset").
    void Reset();

private:
    void ShowMenu();
    void Assign(const std::string& targetName);

    ParamMappingMgr& mManager;
    std::string mMappedName;
    bool mShowPopup;
    int32_t mMappingIndex;
    int32_t mIndirection;
    bool mShowPrefix;
    juce::Colour mArrowColour;
    VuzurViewComp* mRootView;
    juce::Path mArrow;
    boost::signals2::signal<void(int)> mParamDefined;
    boost::signals2::signal<void(int)> mNbDiscretizationSteps;
    boost::signals2::signal<void(int)> mBipolar;
};

} // namespace Vantrel::WrapperLib
