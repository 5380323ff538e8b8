#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/logic/TipLogic.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Highlightable;
class HighlightOverlay;

// The small bulb with which a user who edits tips adds or removes the tip
// of one control; the bulb takes the button's text colour.
class TipBulbButton : public Button
{
public:
    explicit TipBulbButton(const std::string& name);
    void DrawContent(juce::Graphics& g) override;
};

// Wraps one control of the panel and shows its preset tip: bound by role to
// the three shared tip switches and the control's own 8-byte tip, it
// highlights the control (a knob draws its own range, other controls get a
// border) and a label, and offers the bulb while tips are edited. Every
// container joins the shared overlay, which leaves tipped controls
// uncovered. Message thread only.
class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlledWithParamList,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    enum ERole : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3
    };
    enum EMethod : int
    {
        kKnob = 0,
        kBorder = 1,
        kNone = 2
    };
    enum ELabelMethod : int
    {
        kTextColour = 0,
        kToggle = 1,
        kOpenClose = 2
    };

    static HighlightContainer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    HighlightContainer(const std::string& name, const std::string& componentName,
                       const std::string& labelName, DeclarativeUI::IParameterControllerGenerator* generator,
                       const SParameterAttribute& parameters);
    ~HighlightContainer() override;

    void SetHighlightAttributes(const DeclarativeUI::XmlNode* node, const DeclarativeUI::XmlNode* style,
                                const std::string& name, DeclarativeUI::SShared& shared);
    void SetHighlightColour(juce::Colour colour);
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    void SetHighlightMethod(int method) { mMethod = method; }
    int GetHighlightMethod() const { return mMethod; }
    void SetLabelHighlightMethod(int method) { mLabelMethod = method; }
    void SetEditButtonBounds(int x, int y, int w, int h);
    bool HasHighlightedRegion();
    void SetHighlightedRegion(float start, float end);
    void RemoveHighlight();
    void StartHighlightEdit();
    bool IsShown();
    bool IsEditing();
    bool IsActive();
    bool IsMouseInside() const { return mMouseInside; }
    void SetMouseInside(bool inside);
    void UpdateBackground();
    void UpdateEditButton();
    void ApplyHighlight();
    TipBulbButton& GetEditButton() { return mEditButton; }
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget.getComponent(); }
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel.getComponent(); }
    const std::string& GetComponentName() const { return mComponentName; }
    const std::string& GetLabelName() const { return mLabelName; }
    juce::Colour GetSavedBorderColour() const { return mSavedBorderColour; }

    // SmartComponent
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // IViewControlled
    void UpdateViewFromModel(uint32_t paramId) override;
    void OnParamIdChanged(int index, uint32_t newId) override;

    // ISmartComponentListener: the descendants.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

private:
    Widgets::TipLogic::SRoles Roles();
    float RoleValue(size_t role);
    void WriteRegion(float start, float end);
    void PlaceEditButton();
    void ListenTo(juce::Component& component, bool listen);
    juce::Colour LabelColour(bool active) const;
    void ColourLabel(juce::Colour colour);

    juce::Colour mHighlightColour{0xFFFFFF00u};
    std::string mComponentName;
    std::string mLabelName;
    TipBulbButton mEditButton;
    int mEditX = -1;
    int mEditY = -1;
    int mEditW = -1;
    int mEditH = -1;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTarget;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabel;
    juce::Component::SafePointer<HighlightOverlay> mOverlay;
    Highlightable* mHighlightable = nullptr;
    juce::Colour mSavedBorderColour{0x00FFFFFFu};
    juce::Colour mSavedLabelColour{0x00FFFFFFu};
    bool mMouseInside = false;
    bool mGlobalListener = false;
    bool mEditButtonAdded = false;
    bool mHasHighlight = false;
    int mMethod = kKnob;
    int mLabelMethod = kTextColour;
    bool mHoverOnly = false;
    std::unique_ptr<IntSignal> mHasHighlightSignal;
};

} // namespace Vantrel::JuceVantrelLib
