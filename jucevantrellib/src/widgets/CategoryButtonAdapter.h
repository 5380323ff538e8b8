#pragma once

#include "PresetBrowser/PresetBrowserViews.h"

namespace Vantrel::JuceVantrelLib
{

class Button;

// One instrument-category button of the browser as the controller sees it:
// its state colours, its hover look and synthetic pointer events. The
// button outlives the adapter.
class CategoryButtonAdapter : public ICategoryButton
{
public:
    explicit CategoryButtonAdapter(Button& button) : mButton(button) {}

    bool GetToggleState() const override;
    uint32_t GetOnBackgroundColour() const override;
    uint32_t GetOffBackgroundColour() const override;
    uint32_t GetOnTextColour() const override;
    uint32_t GetOffTextColour() const override;
    uint32_t GetDisabledBackgroundColour() const override;
    uint32_t GetDisabledTextColour() const override;
    void SetBackgroundColour(uint32_t colour) override;
    void SetTextColour(uint32_t colour) override;
    void Repaint() override;

    void SetToggleState(bool on) override;
    void SetHoverLook(bool on) override;
    void SendMouseEnter() override;
    void SendMouseExit() override;
    int32_t GetTop() const override;
    int32_t GetHeight() const override;
    int32_t GetScreenY() const override;

    Button& GetButton() const { return mButton; }

private:
    Button& mButton;
};

} // namespace Vantrel::JuceVantrelLib
