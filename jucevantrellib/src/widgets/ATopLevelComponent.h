#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: a panel opened over its parent, centred when asked, with an
// optional darkening backdrop "_TransparentPanel" behind it; a click on the
// backdrop or Escape closes it when those options are on. The issues that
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

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    juce::Component* GetBackdrop() const;
    juce::Colour GetBackdropColour() const { return mBackdropColour; }

private:
    class Backdrop;

    bool mCloseOnClick;
    bool mCloseOnEscape;
    bool mResizeOnNewResOnly;
    bool mCenterOnOpening;
    juce::Colour mBackdropColour;
    std::unique_ptr<Backdrop> mBackdrop;
};

} // namespace Vantrel::JuceVantrelLib
