#pragma once

#include "PresetBrowser/PresetToolbarCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class MessagePopup;

// The preset toolbar's menus as JUCE menus, shown through the process's
// menu runner (tests script it) at the anchor's component, at least as wide
// as the anchor asks. Item icons are the named predefined images.
class JuceMenuPresenter : public IMenuPresenter
{
public:
    int32_t Show(const WidgetModels::SMenuTree& menu, const SMenuAnchor& anchor) override;
};

// The drawable of an image file of the resources (a copy the menu owns), or
// null when it cannot be read.
std::unique_ptr<juce::Drawable> MakeMenuIcon(const std::string& path);

// The anchor of a view for the presenter above.
inline SMenuAnchor MenuAnchorAt(juce::Component* view, int32_t minimumWidth)
{
    return {static_cast<void*>(view), minimumWidth};
}

// The toolbar's message popup: the editor's shared message box.
class MessagePopupPresenter : public IToolbarMessagePopup
{
public:
    explicit MessagePopupPresenter(MessagePopup& popup) : mPopup(popup) {}

    void Reset() override;
    void SetTitle(const std::string& text) override;
    void SetMessage(const std::string& text) override;
    // Indexes past the popup's three buttons are logged and ignored.
    void SetButton(std::size_t index, const std::string& text, Action onClick, bool visible,
                   bool closeOnClick) override;
    void Open() override;
    void Close() override;
    bool IsShowing() const override;

private:
    MessagePopup& mPopup;
};

} // namespace Vantrel::JuceVantrelLib
