/*
 * A corner grip that resizes its parent component when dragged. Pressing it stores the parent's
 * bounds and works out the size limits for the current scale and screens; each drag event then
 * proposes a new size from those stored bounds and lets the size constrainer apply it. The press
 * must therefore come before the drag. The mode decides whether width, height or both follow the
 * mouse, or whether the aspect ratio is kept.
 */
#include "widgets/ResizableCornerComponent.h"

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/ExpressionAttribute.h"

#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ResizableCornerComponent* ResizableCornerComponent::Create(const XmlNode* node, const std::string& name,
                                                           SShared& shared)
{
    // A missing or unknown mode means free resizing.
    EMode mode = EMode::kFree;
    if (const XmlAttribute* attribute = node->first_attribute("mode"))
    {
        const std::string text(attribute->value(), attribute->value_size());
        mode = text == "uniform"      ? EMode::kUniform
               : text == "vertical"   ? EMode::kVertical
               : text == "horizontal" ? EMode::kHorizontal
                                      : EMode::kFree;
    }
    return new ResizableCornerComponent(
        name, mode, ExpressionIntAttribute(node, "min-width", 0, shared),
        ExpressionIntAttribute(node, "min-height", 0, shared),
        ExpressionIntAttribute(node, "max-height", kDefaultMaxHeight, shared));
}

ResizableCornerComponent::ResizableCornerComponent(const std::string& name, EMode mode, int minWidth,
                                                   int minHeight, int maxHeight)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mMode(mode), mMinWidth(minWidth),
      mMinHeight(minHeight), mMaxHeight(maxHeight)
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
    // These are the unscaled minimums; each press replaces them with scaled ones and sets the
    // maximum height too.
    mLimits.SetMinimumWidth(mMinWidth);
    mLimits.SetMinimumHeight(mMinHeight);
}

ResizableCornerComponent::~ResizableCornerComponent()
{
    // Uses the remembered component rather than the current parent, since the grip may have been
    // detached by now. The pointer is null if the watched component has already been deleted.
    if (SmartComponent* watched = mWatched.getComponent())
    {
        watched->RemoveListener(this);
    }
}

// Null without a parent or when the parent is not a SmartComponent; callers then skip the
// resizing.
SmartComponent* ResizableCornerComponent::Parent() const
{
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    if (SmartComponent* parent = Parent())
    {
        parent->AddListener(this);
        mWatched = parent;
    }
}

void ResizableCornerComponent::MoveToParentCorner()
{
    if (juce::Component* parent = getParentComponent())
    {
        // The position is relative to the parent: a 16 by 16 grip in a 400 by 300 parent goes to
        // 384, 284.
        setTopLeftPosition(parent->getWidth() - getWidth(), parent->getHeight() - getHeight());
    }
}

// Relies on mStartBounds, so the press must store them first. Run on each press, because the
// scale, the screens and the parent's position may have changed since the last one.
void ResizableCornerComponent::PrepareLimits(SmartComponent& parent)
{
    if (mMode == EMode::kUniform)
    {
        // The ratio is taken from the size at the press, so 800 by 400 gives 2.0. A height of 0
        // would divide by zero and gives 0.0 instead.
        mLimits.SetFixedAspectRatio(mStartBounds.getHeight() > 0
                                        ? static_cast<double>(mStartBounds.getWidth()) /
                                              mStartBounds.getHeight()
                                        : 0.0);
    }
    const double scale = GetRenderState() != nullptr ? GetRenderState()->GetDisplayScale() : 1.0;
    // Without a display the screen sets no limit (the space would be 0 and
    // the parent would collapse).
    int64_t available = std::numeric_limits<int32_t>::max();
    const JuceDisplayInfo juceDisplays;
    // A display source that has been set takes precedence over JUCE's own.
    const IDisplayInfo& displays = mDisplays != nullptr ? *mDisplays : juceDisplays;
    const std::vector<SDisplay> all = displays.AllDisplays();
    if (!all.empty())
    {
        // The screens' span from the highest top edge to the lowest bottom edge.
        int64_t top = std::numeric_limits<int64_t>::max();
        int64_t bottom = std::numeric_limits<int64_t>::min();
        for (const SDisplay& display : all)
        {
            top = std::min<int64_t>(top, display.mUserArea.getY());
            bottom = std::max<int64_t>(bottom, static_cast<int64_t>(display.mUserArea.getY()) +
                                                   display.mUserArea.getHeight());
        }
        // The room from the parent's top edge down to the lowest screen edge: with that edge at
        // 1440 and the parent at 200, 1240 remain. Computed in 64 bits and then clamped, so that
        // extreme coordinates cannot overflow.
        available = bottom - parent.getScreenY();
    }
    const int32_t space = static_cast<int32_t>(
        std::max<int64_t>(std::numeric_limits<int32_t>::min(), std::min<int64_t>(available, INT32_MAX)));
    mLimits.SetMinimumWidth(SizeConstrainer::ScaleLimit(mMinWidth, scale));
    // The minimum is capped by the space as well, or it could exceed the maximum on a small
    // screen. With 500 available, a minimum of 600 and a maximum of 2000 both become 500.
    mLimits.SetMinimumHeight(std::min(SizeConstrainer::ScaleLimit(mMinHeight, scale), space));
    mLimits.SetMaximumHeight(std::min(SizeConstrainer::ScaleLimit(mMaxHeight, scale), space));
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent& event)
{
    if (SmartComponent* parent = Parent())
    {
        mStartBounds = parent->getBounds();
        PrepareLimits(*parent);
    }
    SmartComponent::mouseDown(event);
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (SmartComponent* parent = Parent())
    {
        const int dx = event.getDistanceFromDragStartX();
        const int dy = event.getDistanceFromDragStartY();
        // Adds the whole distance since the press to the starting size, so that rounding or
        // limiting in one step does not build up over the drag. In vertical mode, moving a 400 by
        // 300 parent's grip by 50, 20 proposes 400 by 320.
        SizeConstrainer::SBounds proposed{mStartBounds.getX(), mStartBounds.getY(),
                                          mStartBounds.getWidth() + (mMode == EMode::kVertical ? 0 : dx),
                                          mStartBounds.getHeight() + (mMode == EMode::kHorizontal ? 0 : dy)};
        mLimits.SetBoundsForComponent(*parent, proposed);
    }
    SmartComponent::mouseDrag(event);
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent& event)
{
    if (Parent() != nullptr)
    {
        WrapperLib::CTiming timing("Reload Cache after ResizableCornerComponent change", 2);
    }
    SmartComponent::mouseUp(event);
}

void ResizableCornerComponent::DrawContent(juce::Graphics& g)
{
    // The look and feel draws the grip, given the hover and pressed state so that it can show
    // them.
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(),
                                       isMouseButtonDown());
}

} // namespace Vantrel::JuceVantrelLib
