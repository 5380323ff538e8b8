#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: a panel opened over its parent, centred when asked, with an
// optional darkening backdrop "_TransparentPanel" behind it; a click on the
// backdrop reaches onSmartComponentClicked (by default: logged, and closing
// when close-on-click is on), Escape closes it when close-on-escape is on. The issues that
// build the widget base replace it with the full top-level component under
// this name.
class ATopLevelComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    // The five options in the order of the "toplevel" element's attributes.
    ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape, bool darkeningParent,
                       bool resizeOnNewResOnly, bool centerOnOpening);
    ~ATopLevelComponent() override;

    // True: the backdrop is black at half transparency; false: transparent.
    void SetDarkeningParent(bool darkening);
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;
    bool keyPressed(const juce::KeyPress& key) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;

    DeclarativeUI::SmartComponent* GetBackdrop() const;
    bool GetCloseOnClick() const { return mCloseOnClick; }
    // Height / width that a resize-on-new-resolution panel keeps.
    void SetHeightToWidthRatio(float ratio) { mHeightToWidthRatio = ratio; }
    float GetHeightToWidthRatio() const { return mHeightToWidthRatio; }
    juce::Colour GetBackdropColour() const { return mBackdropColour; }

protected:
    // The parent must be a smart component (else CException); the backdrop
    // joins it, hidden.
    void InsertTransparentPanel();

private:
    class Backdrop;

    bool mCloseOnClick;
    bool mCloseOnEscape;
    bool mResizeOnNewResOnly;
    bool mCenterOnOpening;
    juce::Colour mBackdropColour;
    float mHeightToWidthRatio = 0.0f;
    std::unique_ptr<Backdrop> mBackdrop;
};

} // namespace Vantrel::JuceVantrelLib
