/*
 * Shows two parameters as the place of a handle inside its parent and writes them back when the
 * handle is dragged. A model change goes through UpdateViewFromModel to UpdatePosition, which
 * reads both controllers and either places the pin at once or starts a glide that the timer
 * carries on through GlideStep. A drag takes the opposite way: the pixel place becomes two values,
 * these are written, and the pin is then placed from what the controllers report.
 */
#include "widgets/XYParameterPin.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

// A glide of 200 ms gets about ten steps at this rate. Progress comes from the clock and not from
// counting ticks, so a late tick doesn't make the glide longer.
constexpr int kGlideTickMs = 20;

} // namespace

void XYParameterPinTimer::timerCallback()
{
    if (mPin != nullptr)
    {
        mPin->GlideStep();
    }
}

XYParameterPin::XYParameterPin(const std::string& name, const std::vector<uint32_t>& paramIds,
                               IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds)
{
    mParent = dynamic_cast<SmartComponent*>(getParentComponent());
}

XYParameterPin::~XYParameterPin()
{
    // The timer holds a raw pointer to this pin and stops in its own destructor, so it goes first,
    // before the members a callback would use.
    mTimer.reset();
}

XYParameterPin* XYParameterPin::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The rest of the class indexes mIds[0] and mIds[1] unchecked and relies on this test. Further
    // ids are passed to IViewControlled but play no part in the position.
    if (parameters.mParamIds.size() < 2)
    {
        throw CException("xyparameterpin " + name + ": needs two parameters", "widgets/XYParameterPin",
                         __LINE__);
    }
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Held by a unique_ptr until the end, so the throw below for a bad time-ms doesn't leak the
    // pin. The caller receives a raw pointer and with it the ownership.
    auto pin =
        std::make_unique<XYParameterPin>(name, parameters.mParamIds, shared.mParameterControllerGenerator);
    if (const XmlAttribute* time = GetAttribute("time-ms", node, style))
    {
        try
        {
            pin->SetGlideTime(std::stoi(std::string(time->value(), time->value_size())));
        }
        catch (const std::exception&)
        {
            throw CException("xyparameterpin " + name + ": time-ms must be an integer",
                             "widgets/XYParameterPin", __LINE__);
        }
    }
    return pin.release();
}

SmartComponent* XYParameterPin::Parent()
{
    // A component has no parent yet while it is being constructed, so the lookup is repeated until
    // it succeeds and the result is then kept.
    if (mParent == nullptr)
    {
        mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    }
    return mParent;
}

int64_t XYParameterPin::NowMs() const
{
    return mClock->NowNanoseconds() / 1000000;
}

void XYParameterPin::UpdatePosition(bool glide)
{
    SmartComponent* parent = Parent();
    mValueX = GetParameterController(mIds[0]).GetValue();
    mValueY = GetParameterController(mIds[1]).GetValue();
    Widgets::SPinPlace place;
    if (parent != nullptr)
    {
        place = Widgets::PinPosition(parent->getWidth(), parent->getHeight(), getWidth(), getHeight(),
                                     mValueX, mValueY);
    }
    // The first placement is direct even with a glide time set, so the pin doesn't slide in from
    // its initial corner; later model changes glide.
    if (mGlideMs != 0 && glide)
    {
        if (mPositioned != 0)
        {
            StartGlide(place.mX, place.mY);
            return;
        }
    }
    mPositioned = 1;
    setTopLeftPosition(place.mX, place.mY);
}

void XYParameterPin::StartGlide(int x, int y)
{
    // Starts from where the pin is now, so a new target in the middle of a glide turns it without
    // a jump and gets the full time again.
    mGlideStart = {getX(), getY()};
    mGlideTarget = {x, y};
    mGlideStartMs = NowMs();
    if (mTimer != nullptr && mTimer->HasPin())
    {
        mTimer->stopTimer();
        mTimer->startTimer(kGlideTickMs);
    }
}

void XYParameterPin::GlideStep()
{
    bool done = false;
    const Widgets::SPinPlace at =
        Widgets::PinGlideStep(mGlideStart, mGlideTarget, NowMs() - mGlideStartMs, mGlideMs, done);
    setTopLeftPosition(at.mX, at.mY);
    if (done && mTimer != nullptr)
    {
        mTimer->stopTimer();
    }
}

void XYParameterPin::GlideTo(int x, int y)
{
    StartGlide(x, y);
}

void XYParameterPin::SetGlideTime(int ms)
{
    // Replacing the timer destroys the old one, which stops a running glide where it is. With 0
    // the timer exists, but UpdatePosition places directly.
    mGlideMs = ms;
    mTimer = std::make_unique<XYParameterPinTimer>(this);
}

// The four limits take effect in mouseDrag; values set by SetValues or by the model aren't held to
// them here. Without a parent, -1 is passed as the size.
void XYParameterPin::SetMinX(int x)
{
    mLimits.mMinX = Widgets::PinLimit(x, Parent() != nullptr ? Parent()->getWidth() : -1);
}

void XYParameterPin::SetMaxX(int x)
{
    mLimits.mMaxX = Widgets::PinLimit(x, Parent() != nullptr ? Parent()->getWidth() : -1);
}

void XYParameterPin::SetMinY(int y)
{
    mLimits.mMinY = Widgets::PinLimit(y, Parent() != nullptr ? Parent()->getHeight() : -1);
}

void XYParameterPin::SetMaxY(int y)
{
    mLimits.mMaxY = Widgets::PinLimit(y, Parent() != nullptr ? Parent()->getHeight() : -1);
}

void XYParameterPin::SetValues(float x, float y)
{
    mValueX = x;
    mValueY = y;
    SetValueOf(mIds[0], false, x);
    SetValueOf(mIds[1], false, y);
    UpdateViewFromModel(kInvalidId);
}

void XYParameterPin::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void XYParameterPin::mouseDown(const juce::MouseEvent& event)
{
    // Keeps the pin's place at the press, not the mouse's. With the pin at (40, 60) and a drag
    // offset of (15, -10), mouseDrag asks for (55, 50). The offset counts from the press, so
    // adding it to the current place would count movement twice.
    mMouseDown = {getX(), getY()};
    // One gesture per axis brackets the drag, so hosts record it as one edit.
    if (!mEditing)
    {
        GetParameterController(mIds[0]).BeginEdit();
        GetParameterController(mIds[1]).BeginEdit();
        mEditing = true;
    }
    SmartComponent::mouseDown(event);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    SmartComponent* parent = Parent();
    if (parent != nullptr && Widgets::PinDragValues(mMouseDown.mX + offset.x, mMouseDown.mY + offset.y,
                                                    mLimits, parent->getWidth(), parent->getHeight(),
                                                    getWidth(), getHeight(), mValueX, mValueY))
    {
        SetValueOf(mIds[0], false, mValueX);
        SetValueOf(mIds[1], false, mValueY);
    }
    // Runs even when no values were written, so the pin sits where the controllers' values put it
    // and not where the mouse is. It doesn't glide, which would lag behind the hand.
    UpdatePosition(false);
    SmartComponent::mouseDrag(event);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& event)
{
    if (mEditing)
    {
        GetParameterController(mIds[0]).EndEdit();
        GetParameterController(mIds[1]).EndEdit();
        mEditing = false;
    }
    SmartComponent::mouseUp(event);
}

void XYParameterPin::parentSizeChanged()
{
    // The values are unchanged but their pixel place depends on the parent's size, so the pin is
    // placed anew.
    UpdatePosition(false);
}

void XYParameterPin::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Comes after the base layout, so the place taken from the parameters has the last word.
    UpdatePosition(false);
}

void XYParameterPin::UpdateViewFromModel(uint32_t)
{
    // The id is ignored: both axes are read again whichever parameter changed.
    UpdatePosition(true);
}

} // namespace Vantrel::JuceVantrelLib
