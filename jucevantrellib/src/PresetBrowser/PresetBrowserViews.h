#pragma once

// The views the preset browser controller talks to. The browser's windows
// implement them; a null pointer means no view, and the controller then
// skips every view step.

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// The preset browser window.
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;
    virtual void UpdateCategoryCombobox() = 0;
    virtual void RefreshResultCount() = 0;
    virtual void SelectResultRow(int32_t row, bool scroll) = 0;
    // Rebuilds the rows; with select, finds the current preset's row by its
    // file path and makes it the current row.
    virtual void RefreshResultList(bool select) = 0;
    virtual void ClearSearchFields() = 0;
    virtual void SetHintText(const std::string& text) = 0;
    virtual void SetHintVisible(bool visible) = 0;
    // Where the browser can be installed from; empty for none.
    virtual std::string GetBrowserInstallHint() const = 0;
    virtual void EmitCategorySignal(int32_t category) = 0;
    virtual void ScrollResultListToRow(int32_t row) = 0;
    virtual IPresetManager* GetPresetManager() const = 0;
};

// One button of the instrument-category selector. Colours are AARRGGBB.
class ICategoryButton
{
public:
    virtual ~ICategoryButton() = default;
    virtual bool GetToggleState() const = 0;
    virtual uint32_t GetOnBackgroundColour() const = 0;
    virtual uint32_t GetOffBackgroundColour() const = 0;
    virtual uint32_t GetOnTextColour() const = 0;
    virtual uint32_t GetOffTextColour() const = 0;
    virtual uint32_t GetDisabledBackgroundColour() const = 0;
    virtual uint32_t GetDisabledTextColour() const = 0;
    virtual void SetBackgroundColour(uint32_t colour) = 0;
    virtual void SetTextColour(uint32_t colour) = 0;
    virtual void Repaint() = 0;
};

// The colours of the button's current toggle state again; nothing for null.
void ApplyToggleColours(ICategoryButton* button);

} // namespace Vantrel::JuceVantrelLib
