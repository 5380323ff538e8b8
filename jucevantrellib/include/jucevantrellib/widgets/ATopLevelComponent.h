#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A panel opened above the rest of the editor: when it opens it spreads a
// click-catching panel (invisible, or darkening) over its whole parent, shows
// itself above everything, takes the keyboard focus, and can be closed by a
// click beside it or by Escape. The base of the popups and of windows.
class ATopLevelComponent : public OpenGLRenderedSmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    // The five options in the order of the "toplevel" element's attributes.
    ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape, bool darkeningParent,
                       bool resizeOnNewResOnly, bool centerOnOpening);
    ~ATopLevelComponent() override;

    // "toplevel".
    static ATopLevelComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    // True: the catching panel is black at alpha 127; false: transparent.
    void SetDarkeningParent(bool darkening);
    void SetCloseOnClick(bool on) { mCloseOnClick = on; }
    bool GetCloseOnClick() const { return mCloseOnClick; }
    void SetResizeOnNewResOnly(bool on) { mResizeOnNewResOnly = on; }
    bool GetResizeOnNewResOnly() const { return mResizeOnNewResOnly; }

    // Attaches to the parent (a smart component, else CException).
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;
    bool keyPressed(const juce::KeyPress& key) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;

    DeclarativeUI::SmartComponent* GetBackdrop() { return &mTransparentPanel; }
    juce::Colour GetBackdropColour() const { return mTransparentPanel.GetBgColour(); }
    DeclarativeUI::SmartComponent* GetAttachedParent() const { return mParent; }
    // Height / width that a resize-on-new-resolution panel keeps.
    void SetHeightToWidthRatio(float ratio) { mHeightToWidthRatio = ratio; }
    float GetHeightToWidthRatio() const { return mHeightToWidthRatio; }

protected:
    // The attaching step of UpdateAfterChildrenLoading, for derived panels
    // that replace that hook.
    void InsertTransparentPanel();

private:
    OpenGLRenderedSmartComponent mTransparentPanel;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    bool mCloseOnClick;
    bool mCloseOnEscape;
    bool mResizeOnNewResOnly;
    float mHeightToWidthRatio = 0.0f;
    bool mCenterOnOpening;
};

} // namespace Vantrel::JuceVantrelLib
