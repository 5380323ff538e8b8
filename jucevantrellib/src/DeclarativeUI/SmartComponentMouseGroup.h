#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// A container that emits "MouseEnterVoid" and "MouseExitVoid" when the mouse
// enters or leaves it as a whole, children included.
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;
    static SmartComponentMouseGroup* Create(const std::string& name)
    {
        return new SmartComponentMouseGroup(name);
    }

    void onGroupMouseEnter(const juce::MouseEvent&) override { mMouseEnterVoid(); }
    void onGroupMouseExit(const juce::MouseEvent&) override { mMouseExitVoid(); }

private:
    boost::signals2::signal<void()> mMouseEnterVoid;
    boost::signals2::signal<void()> mMouseExitVoid;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
