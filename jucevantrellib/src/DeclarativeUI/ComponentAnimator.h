#pragma once

#include "DeclarativeUI/AnimatedLayout.h"

#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Where a component animator sends one component: fractions of the
// container's width (x) and height (y).
struct ComponentPositions
{
    float mInitialX = 0.0f, mInitialY = 0.0f;
    float mFinalX = 0.0f, mFinalY = 0.0f;
};

// The action "component-animator": a layout that arranges nothing itself;
// its slot "animate" sends each item back and forth between an initial and a
// final position, or to its place in the row, with timed movements.
class ComponentAnimator : public Layout, public LayoutMovements
{
public:
    static ComponentAnimator* Create(const WrapperLib::XmlNode* node, const std::string& name,
                                     SShared& shared);

    ComponentAnimator(const std::string& name, const LayoutAttribute& attribute);
    ~ComponentAnimator() override;

    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void ComputeLayout(bool) override {}
    void ResizeLayout(SmartComponent*) override {}
    void SetContainerSize(int w, int h) override;
    int GetTotalHeight() override;
    int GetTotalWidth() override;
    void timerCallback() override { TickMovements(mItems, mContainer); }

    void AnimateLayout();
    void SetComponentPositions(const std::string& title, int32_t time, int32_t steps,
                               const ComponentPositions& positions);
    const std::map<std::string, ComponentPositions>& GetPositions() const { return mPositions; }

private:
    void AnimateComponent(int index, int x, int y, int w, int h);

    std::map<std::string, ComponentPositions> mPositions;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
