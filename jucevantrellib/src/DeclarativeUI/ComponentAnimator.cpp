/*
 * Turns an XML node into a layout whose "animate" slot sets its items moving. Create stores
 * fractional positions in mPositions under the component's name. AnimateLayout then walks mItems,
 * working out a place along the row or column, and AnimateComponent swaps that place for the
 * stored pair when the name has one. Running movements sit in mMovements, which the timer callback
 * advances, so a second trigger can turn a movement round while it is under way.
 */
#include "DeclarativeUI/ComponentAnimator.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

constexpr const char* kUnit = "ComponentAnimator.cpp";

float Fraction(const XmlNode* node, const char* name, const NumericConstants& numeric)
{
    return static_cast<float>(GetNumberAttribute(name, node, nullptr, numeric).second);
}

} // namespace

ComponentAnimator* ComponentAnimator::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // Held by a unique_ptr until the end because an unknown child throws below; release() then
    // hands ownership to the caller.
    std::unique_ptr<ComponentAnimator> animator(
        new ComponentAnimator(name, GetLayoutAttribute(node, name, shared)));
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string kind = NameOf(child);
        if (kind != "smartcomponent")
        {
            throw CException("[ComponentAnimator] Unknown node " + kind, kUnit, __LINE__);
        }
        const XmlAttribute* title = child->first_attribute("title");
        const XmlAttribute* time = child->first_attribute("time-ms");
        const XmlAttribute* steps = child->first_attribute("nb-step");
        // An entry lacking one of these three attributes is skipped without an error, and its
        // component falls back to the row or column place.
        if (title == nullptr || time == nullptr || steps == nullptr)
        {
            continue;
        }
        const NumericConstants& numeric = shared.mNumericConstants;
        ComponentPositions positions;
        positions.mInitialX = Fraction(child, "initial-pos-x", numeric);
        positions.mInitialY = Fraction(child, "initial-pos-y", numeric);
        positions.mFinalX = Fraction(child, "final-pos-x", numeric);
        positions.mFinalY = Fraction(child, "final-pos-y", numeric);
        // atoi yields 0 for text that doesn't start with a number, so a malformed time or step
        // count is stored as 0.
        animator->SetComponentPositions(Text(title), std::atoi(Text(time).c_str()),
                                        std::atoi(Text(steps).c_str()), positions);
    }
    return animator.release();
}

ComponentAnimator::ComponentAnimator(const std::string& name, const LayoutAttribute& attribute)
    : Layout(name, attribute)
{
    // The base constructor has already filled mItems from the attribute, so the items can be
    // switched here.
    for (LayoutItem& item : mItems)
    {
        item.mComponent->SetResizeMode(SmartComponent::kResizing);
    }
    RegisterSlot("animate", e_void_void, std::function<void()>([this] { AnimateLayout(); }));
}

ComponentAnimator::~ComponentAnimator()
{
    // timerCallback works on mItems and mContainer, so movements are stopped while both still
    // exist.
    StopMovements();
}

void ComponentAnimator::SetComponentPositions(const std::string& title, int32_t time, int32_t steps,
                                              const ComponentPositions& positions)
{
    // A title that matches no item changes nothing. Positions are kept by title, but mDuration and
    // mStepCount are shared by the whole animator: after entries with 200 and 500 ms, mDuration is
    // 500 for both components.
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->getName().toStdString() == title)
        {
            mDuration = time;
            mStepCount = steps;
            mPositions[title] = positions;
        }
    }
}

bool ComponentAnimator::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!mListen || mTabbedGroup == nullptr)
    {
        return true;
    }
    // Once listening inside a tabbed group, the answer is false only for hiding a component that
    // is still visible; showing one, or hiding one already hidden, gives true.
    return visible || !component->isVisible();
}

void ComponentAnimator::SetContainerSize(int w, int h)
{
    SizeContainer(mContainer, w, h, mUpdating);
}

int ComponentAnimator::GetTotalHeight()
{
    return mContainer != nullptr ? mContainer->getHeight() : 0;
}

int ComponentAnimator::GetTotalWidth()
{
    return mContainer != nullptr ? mContainer->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout()
{
    if (mContainer == nullptr)
    {
        return;
    }
    PrepareTimedRestack();
    int position = 0;
    // The container is tested again on each pass because AnimateComponent dereferences it.
    for (size_t i = 0; i < mItems.size() && mContainer != nullptr; ++i)
    {
        SmartComponent* c = mItems[i].mComponent;
        if (mHorizontal)
        {
            AnimateComponent(static_cast<int>(i), position, c->getY(), c->getWidth(), c->getHeight());
        }
        else
        {
            AnimateComponent(static_cast<int>(i), c->getX(), position, c->getWidth(), c->getHeight());
        }
        // A component not requested visible still gets a movement but takes no room: heights 40,
        // 25 (hidden) and 30 give positions 0, 40 and 40.
        if (c->GetRequestedVisibility())
        {
            position += mHorizontal ? c->getWidth() : c->getHeight();
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit),
                  mHorizontal ? "update width of layout " : "update height of layout ", position,
                  " by adding component ", c->getName().toStdString());
        }
    }
}

void ComponentAnimator::AnimateComponent(int index, int x, int y, int w, int h)
{
    SmartComponent* c = mItems[static_cast<size_t>(index)].mComponent;
    c->setSize(w, h);
    for (ComponentMove& move : mMovements)
    {
        // An item already moving is reversed instead of getting a second movement. Swapping the
        // ends and mirroring the time keeps its place at an even pace: 100 of 300 ms done becomes
        // 200 of 300 ms on the way back. The x and y passed in are not used here.
        if (move.mItemIndex == index)
        {
            std::swap(move.mFromX, move.mToX);
            std::swap(move.mFromY, move.mToY);
            move.mElapsed = mDuration - move.mElapsed;
            RestartMovements();
            return;
        }
    }
    ComponentMove move;
    move.mItemIndex = index;
    move.mFromX = c->getX();
    move.mFromY = c->getY();
    move.mToX = x;
    move.mToY = y;
    const auto found = mPositions.find(c->getName().toStdString());
    if (found != mPositions.end())
    {
        const float width = static_cast<float>(mContainer->getWidth());
        const float height = static_cast<float>(mContainer->getHeight());
        const ComponentPositions& pos = found->second;
        const float ix = pos.mInitialX * width, iy = pos.mInitialY * height;
        const float fx = pos.mFinalX * width, fy = pos.mFinalY * height;
        // Being within 10 pixels of the initial point on both axes picks the direction. With a
        // width of 400 and mInitialX 0.25, ix is 100: a component at x = 108 leaves for the final
        // point, one at 111 goes back to the initial one. The start is set to the exact end point,
        // not to the current position.
        const bool atInitial = std::abs(static_cast<float>(c->getX()) - ix) <= 10.0f &&
                               std::abs(static_cast<float>(c->getY()) - iy) <= 10.0f;
        move.mFromX = static_cast<int32_t>(atInitial ? ix : fx);
        move.mFromY = static_cast<int32_t>(atInitial ? iy : fy);
        move.mToX = static_cast<int32_t>(atInitial ? fx : ix);
        move.mToY = static_cast<int32_t>(atInitial ? fy : iy);
    }
    // A component already at its target needs no movement.
    if (c->getX() == move.mToX && c->getY() == move.mToY && c->getWidth() == w && c->getHeight() == h)
    {
        return;
    }
    StartMovement(move);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
