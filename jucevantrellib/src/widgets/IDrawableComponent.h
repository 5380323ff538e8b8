#pragma once

namespace Vantrel::JuceVantrelLib
{

// A surface the user draws on. Another widget that holds the mouse over it
// (a range selector's handle) clears the flag meanwhile, so its drags do not
// draw as well.
class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;
    bool IsDrawingAllowed() const { return mDrawingAllowed; }
    void SetDrawingAllowed(bool allowed) { mDrawingAllowed = allowed; }

private:
    bool mDrawingAllowed = true;
};

} // namespace Vantrel::JuceVantrelLib
