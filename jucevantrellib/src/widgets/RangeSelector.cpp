/*
 * Lets the user drag two handles over a child component to set a start and a stop parameter, and
 * dims the area outside them. Create reads the XML and builds the object, the child is looked up
 * once loading is done, and mouse events on that child are then received here as well. The
 * parameter controllers hold the positions: dragging writes to them and painting reads them back.
 * At most one drag gesture is open at a time, tracked by mGestureId, and it can move from one
 * handle's parameter to the other's in the middle of a drag.
 */
#include "widgets/RangeSelector.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/RangeSelector";

// Both bounds are accepted, so 0 and 1 pass and 1.01 throws.
void CheckNormalised(float value)
{
    if (value < 0.0f || value > 1.0f)
    {
        throw CException("Param Value should be normalized " + std::to_string(value), kUnit, __LINE__);
    }
}

} // namespace

// paramIds must hold the start first and the stop second; at() throws if either is absent. Split
// ids may follow, so that the base class is given them too.
RangeSelector::RangeSelector(const std::string& name, IParameterControllerGenerator* generator,
                             const std::vector<uint32_t>& paramIds, const std::vector<juce::Image>& handles,
                             uint32_t splitStop, uint32_t splitStart)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mStart(paramIds.at(0)),
      mStop(paramIds.at(1)), mSplitStop(splitStop), mSplitStart(splitStart), mHandles(handles)
{
    const float start = Value(mStart);
    const float stop = Value(mStop);
    CheckNormalised(start);
    // With the start already known to be at least 0, a negative stop fails here. The last check
    // therefore only has to catch a stop above 1.
    if (stop < start)
    {
        throw CException("Value param " + std::to_string(mStop) + " is lower than value param " +
                             std::to_string(mStart),
                         kUnit, __LINE__);
    }
    CheckNormalised(stop);
}

RangeSelector* RangeSelector::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const auto raw = [](const XmlAttribute* attribute)
    { return std::string(attribute->value(), attribute->value_size()); };
    bool internal = false;
    if (const XmlAttribute* flag = node->first_attribute("internal"))
    {
        internal = std::atoi(raw(flag).c_str()) > 0;
    }
    // Turns an attribute into a parameter id, replacing string constants in its text first.
    // Without a lookup callback the result is kNoSplit.
    const auto resolve = [&](const XmlAttribute* attribute)
    {
        const std::string paramName = xml_tools::ResolveConstants(raw(attribute), shared.mStringConstants);
        // Each lookup gets its own copy, so the flag read from the XML stays the same for the next
        // parameter.
        bool isInternal = internal;
        return shared.mGetParamId ? shared.mGetParamId(name, paramName, isInternal) : kNoSplit;
    };
    const XmlAttribute* start = node->first_attribute("param-id-start");
    XmlRequireAttribute(start, kUnit, __LINE__, "param-id-start", name);
    const XmlAttribute* stop = node->first_attribute("param-id-stop");
    XmlRequireAttribute(stop, kUnit, __LINE__, "param-id-stop", name);
    // The order matters, because the constructor takes its start and stop from the first two
    // entries.
    std::vector<uint32_t> ids = {resolve(start), resolve(stop)};

    std::vector<juce::Image> handles;
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
    {
        const XmlAttribute* pathAttribute = node->first_attribute(attribute);
        if (pathAttribute == nullptr)
        {
            // The images are optional; a handle without one is drawn as a triangle with a line.
            continue;
        }
        const std::string path = xml_tools::ResolveConstants(raw(pathAttribute), shared.mStringConstants);
        std::string full;
        juce::Image* image = nullptr;
        if (images.FindImageFile(path, full, false, true))
        {
            // An image the manager has not loaded yet is loaded through it.
            image = images.FindLoadedImage(full);
            if (image == nullptr)
            {
                images.ReloadImage(full);
                image = images.FindLoadedImage(full);
            }
        }
        // Covers a path that was not found as well as a file that still gave no usable image after
        // loading.
        if (image == nullptr || !image->isValid())
        {
            throw CException("Can't find image " + path + " for range selector " + name, kUnit, __LINE__);
        }
        handles.push_back(*image);
    }
    uint32_t splitStop = kNoSplit;
    uint32_t splitStart = kNoSplit;
    if (const XmlAttribute* split = node->first_attribute("split-param-stop"))
    {
        splitStop = resolve(split);
        ids.push_back(splitStop);
    }
    if (const XmlAttribute* split = node->first_attribute("split-param-start"))
    {
        splitStart = resolve(split);
        ids.push_back(splitStart);
    }
    // Held by a unique_ptr so that the object is freed if reading the colour throws; release()
    // then passes ownership to the caller.
    auto selector = std::make_unique<RangeSelector>(name, shared.mParameterControllerGenerator, ids, handles,
                                                    splitStop, splitStart);
    if (const XmlAttribute* colour = node->first_attribute("selector-color"))
    {
        selector->SetMarkerColour(GetColourFromAttribute(colour, shared));
    }
    return selector.release();
}

float RangeSelector::Value(uint32_t id)
{
    return GetParameterController(id).GetValue();
}

// Maps a parameter's current value to an x position in this component, using the child's left edge
// and width. Gives 0 while there is no child.
float RangeSelector::HandleX(uint32_t id)
{
    return mChild != nullptr ? Widgets::RangeHandleX(Value(id), mChild->getX(), mChild->getWidth()) : 0.0f;
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    mChild = GetChildByName(getName().toStdString() + "_Child", false, 1);
    if (mChild == nullptr)
    {
        throw CException("Midi Zone should have a keyboard child name " + getName().toStdString() + "_Child",
                         kUnit, __LINE__);
    }
    // The child covers the area where the handles are, so its mouse events have to be passed on
    // here. The true includes its nested children, such as single keys.
    mChild->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(SmartComponent*)
{
    // Remembers the width at load time as the base for scaling the grab tolerance. At least 1,
    // because LayoutChildren divides by it.
    mReferenceWidth = getWidth() > 0 ? getWidth() : 1;
}

void RangeSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Keeps the grab zone in proportion to the component: 10 pixels at the reference width, so a
    // reference of 400 and a current width of 600 give 15.
    mGrabTolerance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mReferenceWidth);
}

// Makes id the parameter being edited. Dragging calls this on each move, so a repeated id must do
// nothing; a different id ends the old edit before the new one begins, keeping BeginEdit and
// EndEdit paired.
void RangeSelector::OpenGesture(uint32_t id)
{
    if (mGestureId == id)
    {
        return;
    }
    CloseGesture();
    GetParameterController(id).BeginEdit();
    mGestureId = id;
}

// Does nothing when no gesture is open, so a mouse release without a grabbed handle is harmless.
void RangeSelector::CloseGesture()
{
    if (mGestureId != kNoSplit)
    {
        GetParameterController(mGestureId).EndEdit();
        mGestureId = kNoSplit;
    }
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    // Cleared first, so that a press which misses both handles cannot carry on an earlier drag.
    mDragging = false;
    if (mChild == nullptr)
    {
        return;
    }
    // Presses on the child arrive in its coordinates.
    const juce::MouseEvent here = event.getEventRelativeTo(this);
    const Widgets::ERangeHandle handle =
        Widgets::RangeGrab(here.x, here.y, HandleX(mStart), HandleX(mStop), mGrabTolerance);
    if (handle == Widgets::kNoHandle)
    {
        return;
    }
    mDraggedId = handle == Widgets::kStartHandle ? mStart : mStop;
    mDragging = true;
    OpenGesture(mDraggedId);
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    if (mDragging && mChild != nullptr)
    {
        const juce::MouseEvent here = event.getEventRelativeTo(this);
        const float a = Widgets::RangeDragValue(here.position.x, mChild->getX(), mChild->getWidth());
        const Widgets::ERangeHandle dragged =
            mDraggedId == mStart ? Widgets::kStartHandle
                                 : (mDraggedId == mStop ? Widgets::kStopHandle : Widgets::kNoHandle);
        // The value under the mouse may belong to the other handle by now. With start 0.3 and stop
        // 0.6, pulling the start to 0.7 passes the stop, so the stop takes over and the start is
        // not written.
        const Widgets::ERangeHandle now = Widgets::RangeHandover(dragged, Value(mStart), Value(mStop), a);
        if (now != dragged)
        {
            mDraggedId = now == Widgets::kStartHandle ? mStart : mStop;
        }
        UILog("gui", 2, "Drag (", getName().toStdString(), ": val = ", a, " for param ", mDraggedId);
        // Must come before the write: after a handover it closes the old parameter's edit and
        // opens the new one, so the value falls inside the right gesture.
        OpenGesture(mDraggedId);
        SetValueOf(mDraggedId, false, a);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    CloseGesture();
}

// Copies a changed split parameter into the handle it drives, the split stop into the stop and the
// split start into the start. Other ids only cause a repaint. The kNoSplit tests keep an unset
// split from matching.
void RangeSelector::UpdateViewFromModel(uint32_t paramId)
{
    uint32_t target = kNoSplit;
    if (paramId == mSplitStop && mSplitStop != kNoSplit)
    {
        target = mStop;
    }
    else if (paramId == mSplitStart && mSplitStart != kNoSplit)
    {
        target = mStart;
    }
    if (target != kNoSplit)
    {
        const float value = Value(paramId);
        // A drag in progress continues with the handle that was just moved; otherwise the next
        // grab overwrites this.
        mDraggedId = target;
        // The copy is an edit of its own, apart from a drag's gesture.
        IParameterController& controller = GetParameterController(target);
        controller.BeginEdit();
        SetValueOf(target, false, value);
        controller.EndEdit();
    }
    repaint();
}

void RangeSelector::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (mChild == nullptr)
    {
        return;
    }
    // Cut to whole pixels once, so that the dimmed areas and the markers share the same edges.
    const int startX = static_cast<int>(HandleX(mStart));
    const int stopX = static_cast<int>(HandleX(mStop));
    g.setColour(juce::Colours::darkgrey.withAlpha(0.5f));
    g.fillRect(0, 0, startX, getHeight());
    g.fillRect(stopX, 0, getWidth() - stopX, getHeight());
    for (size_t i = 0; i < 2; ++i)
    {
        const int hx = i == 0 ? startX : stopX;
        if (i < mHandles.size() && mHandles[i].isValid())
        {
            const juce::Image& image = mHandles[i];
            // The start image extends right from its position and the stop image left from its
            // own, both kept inside the component. At width 400 with a 20 pixel image, a start at
            // 395 is drawn from 380. The inner max keeps the upper bound from falling below 0 when
            // the image is wider than the component, as std::clamp requires.
            const int left = std::clamp(i == 0 ? hx : hx - image.getWidth(), 0,
                                        std::max(0, getWidth() - image.getWidth()));
            // The image keeps its own width but is stretched to the full height.
            g.drawImage(image, left, 0, image.getWidth(), getHeight(), 0, 0, image.getWidth(),
                        image.getHeight());
            continue;
        }
        // The default marker colour is fully transparent, so this fallback shows only once a
        // colour has been set.
        g.setColour(mMarkerColour);
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(hx - 7), 0.0f, static_cast<float>(hx + 7), 0.0f,
                             static_cast<float>(hx), 10.0f);
        g.fillPath(triangle);
        g.drawVerticalLine(hx, 0.0f, static_cast<float>(getHeight()));
    }
}

} // namespace Vantrel::JuceVantrelLib
