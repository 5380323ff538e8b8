/*
 * Extends the multi-point envelope editor with a loop, held as two point indexes: mLoopStart and
 * mSustain, the loop's end. Each index is mirrored by a parameter and shown by a draggable pin,
 * or, while the pins are off, by an image on the sustain point alone. Pin drags, double clicks and
 * point edits change the indexes and write the parameters, while parameter changes come in through
 * UpdateViewFromModel. The loop start is meant to lie before the sustain point, and the sustain
 * point before the last point; handlers clamp, ignore or shift values to that end and write back
 * what they correct. Pins take their x from the point handles, so they are placed again whenever
 * an index or a handle moves.
 */
#include "widgets/LoopableMultipointEnvelopEditor.h"

#include "basictools/logger/CLog.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;

namespace
{

// Marks a handle that has not been given a colour yet; ColourNewHandles recolours exactly the
// points that still carry this value.
const juce::Colour kUnsetColour(0x00FFFFFFu);

} // namespace

// ---- pins ----

LoopableMultipointEnvelopEditor::LooperPin::LooperPin(const std::string& name, int index,
                                                      LoopableMultipointEnvelopEditor* editor)
    : SmartComponent(name), mIndex(index), mEditor(editor)
{
}

// The position at the press is kept so that mouseDrag can add the whole distance to it; adding to
// the current position would count the pin's own jumps twice. A pin claims the drag only while no
// other pin holds it.
void LoopableMultipointEnvelopEditor::LooperPin::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mPressPosition = getPosition();
    if (mEditor != nullptr && mEditor->GetDraggedPin() < 0)
    {
        mEditor->SetDraggedPin(mIndex);
    }
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mEditor != nullptr)
    {
        // The x passed on is the left edge the pin would have in the editor's coordinates, not the
        // mouse position.
        mEditor->DragPin(mIndex, mPressPosition.x + event.getDistanceFromDragStartX());
    }
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mEditor != nullptr && mEditor->GetDraggedPin() == mIndex)
    {
        // Only the pin that holds the drag may end it, so releasing the other one leaves a running
        // drag alone.
        mEditor->SetDraggedPin(-1);
    }
}

// ---- building ----

LoopableMultipointEnvelopEditor*
LoopableMultipointEnvelopEditor::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    auto editor = std::make_unique<LoopableMultipointEnvelopEditor>(
        name, shared.mParameterControllerGenerator, parameters.mParamIds);
    // The unique_ptr still owns the editor here, so an exception during setup frees it; after
    // release() the caller holds a plain pointer.
    editor->InitFromXML(parameters, node, shared);
    return editor.release();
}

// Pin 0 is the loop start and pin 1 the loop end; DragPin and PlacePin rely on these numbers. The
// pins become child components only in UpdateAfterChildrenLoading.
LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<uint32_t>& paramIds)
    : BasicMultiPointEnvelopEditor(name, generator, paramIds),
      mStartPin(std::make_unique<LooperPin>(name + "StartPin", 0, this)),
      mEndPin(std::make_unique<LooperPin>(name + "EndPin", 1, this))
{
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // The pins are detached while the editor is still whole, before their unique_ptrs destroy
    // them.
    removeChildComponent(mStartPin.get());
    removeChildComponent(mEndPin.get());
}

void LoopableMultipointEnvelopEditor::InitFromXML(const SParameterAttribute& parameters, const XmlNode* node,
                                                  SShared& shared)
{
    BasicMultiPointEnvelopEditor::InitFromXML(parameters, node, shared);
    // Roles are found by a substring of the parameter's title and stored as positions in the
    // parameter list. If several titles match one role, the last wins; a negative role is treated
    // as absent by the checks further down.
    const std::vector<std::string> names = ParamNames(parameters);
    for (size_t j = 0; j < names.size(); ++j)
    {
        const std::string& title = names[j];
        if (title.find("Sustain Point") != std::string::npos)
        {
            mSustainRole = static_cast<int>(j);
        }
        else if (title.find("Loop Start") != std::string::npos)
        {
            mLoopStartRole = static_cast<int>(j);
        }
        else if (title.find("Display Sust Point") != std::string::npos)
        {
            mDisplayRole = static_cast<int>(j);
        }
    }
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    mPinColour = GetColourAttribute("pin-color", node, style, juce::Colours::transparentBlack, shared);
    mLoopColour = GetColourAttribute("loop-color", node, style, juce::Colours::transparentBlack, shared);
}

void LoopableMultipointEnvelopEditor::ColourNewHandles()
{
    // Goes over every point, not just the latest, which makes it harmless to call again after any
    // change: coloured handles are skipped.
    for (int i = 0; i < GetCount(); ++i)
    {
        if (DraggablePoint* point = GetPoint(i); point != nullptr && point->GetColour() == kUnsetColour)
        {
            point->SetColour(mOwnSegmentColour);
        }
    }
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading();
    // SetStatus sets the pins' visibility before they are added below; addChildComponent does not
    // change that flag, unlike addAndMakeVisible.
    SetStatus(3);
    ColourNewHandles();
    for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
    {
        pin->setSize(kPinWidth, kPinHeight);
        addChildComponent(*pin);
        pin->toFront(false);
    }
    if (getHeight() > 0)
    {
        // Remembers the pin height as a share of the editor's height so that LayoutChildren can
        // scale it: a pin 10 high in an editor 200 high gives 0.05, hence 20 at a height of 400.
        // The check avoids a division by zero before the editor has a size.
        mPinHeightRatio = static_cast<float>(kPinHeight) / static_cast<float>(getHeight());
    }
    mPinAspect = static_cast<float>(kPinWidth) / static_cast<float>(kPinHeight);
    // The order matters. The display mode decides how LoopEndChanged treats the sustain value, and
    // the sustain point must be known before the loop start is checked against it. With a stale
    // sustain of 1, a stored start of 3 would push the sustain point to 4 and overwrite its
    // parameter.
    for (const int role : {mDisplayRole, mSustainRole, mLoopStartRole})
    {
        if (role >= 0)
        {
            UpdateViewFromModel(IdAt(role));
        }
    }
}

void LoopableMultipointEnvelopEditor::LayoutChildren()
{
    BasicMultiPointEnvelopEditor::LayoutChildren();
    const int h = static_cast<int>(static_cast<float>(getHeight()) * mPinHeightRatio);
    const int w = static_cast<int>(static_cast<float>(h) * mPinAspect);
    // Sizes are set before placing, because PlacePin subtracts the end pin's width.
    mStartPin->setSize(w, h);
    mEndPin->setSize(w, h);
    PlacePin(0);
    PlacePin(1);
    repaint();
}

// ---- pins ----

int LoopableMultipointEnvelopEditor::CentreX(int i) const
{
    // An index outside the points, or a missing handle, gives -1 instead of an invalid access.
    const DraggablePoint* point = i >= 0 && i < GetCount() ? GetPoint(i) : nullptr;
    return point != nullptr ? point->getX() + point->getWidth() / 2 : -1;
}

void LoopableMultipointEnvelopEditor::WriteIndex(int role, int k)
{
    WriteAt(role, PointIndexValue(k));
}

void LoopableMultipointEnvelopEditor::PlacePin(int pin)
{
    // The start pin has its left edge on its point and the end pin its right edge, so both lie
    // inside the loop. With a sustain point centred at 300 and a pin 12 wide, the end pin sits at
    // 288.
    if (pin == 0)
    {
        mStartPin->setTopLeftPosition(CentreX(mLoopStart), 0);
    }
    else
    {
        mEndPin->setTopLeftPosition(CentreX(mSustain) - mEndPin->getWidth(), 0);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::DragPin(int pin, int x)
{
    if (pin != mDraggedPin)
    {
        return;
    }
    const int n = GetCount();
    int q = 0;
    if (n >= 2)
    {
        // Picks the point whose centre is nearest to x. The strict comparison leaves a tie with
        // the lower index: for centres 100 and 200 and x = 150, the first is kept.
        for (int i = 1; i < n; ++i)
        {
            if (std::abs(CentreX(i) - x) < std::abs(CentreX(q) - x))
            {
                q = i;
            }
        }
    }
    // The pin snaps from point to point, so a drag that stays nearest to the current point writes
    // no parameter.
    if (q == (pin == 0 ? mLoopStart : mSustain))
    {
        return;
    }
    if (pin == 1)
    {
        // Keeps the loop end after the loop start and before the last point. With 6 points and the
        // start at 2, dragging to point 0 gives 3 and dragging to point 5 gives 4.
        mSustain = std::min(std::max(q, mLoopStart + 1), n - 2);
        WriteIndex(mSustainRole, mSustain);
    }
    else
    {
        // Only an upper bound is needed, as q is at least 0: with the sustain point at 4, dragging
        // to point 5 gives 3.
        mLoopStart = std::min(q, mSustain - 1);
        WriteIndex(mLoopStartRole, mLoopStart);
    }
    PlacePin(pin);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetImageFlag(int i, bool on)
{
    if (DraggablePoint* point = i >= 0 && i < GetCount() ? GetPoint(i) : nullptr)
    {
        point->SetDisplayImage(on);
    }
}

// Accepts only inner points, so with 6 points k must be 1 to 4; other values are ignored and
// change nothing. Pass send as false when the parameter already holds k or has been written by the
// caller.
void LoopableMultipointEnvelopEditor::SetSustainPoint(int k, bool send)
{
    const int n = GetCount();
    if (k <= 0 || k >= n - 1)
    {
        return;
    }
    // A loop start at or after the new sustain point is moved just before it: start 3 with k = 2
    // becomes 1. This is written even when send is false, since that flag covers the sustain
    // parameter only.
    if (mLoopStart >= k && mLoopStart > 0)
    {
        mLoopStart = k - 1;
        WriteIndex(mLoopStartRole, mLoopStart);
    }
    const int previous = mSustain;
    mSustain = k;
    if (!mPinsDisplayed)
    {
        // The old mark is cleared before the new one is set, so the mark survives when k equals
        // the previous index.
        SetImageFlag(previous, false);
        SetImageFlag(mSustain, true);
    }
    if (send)
    {
        WriteIndex(mSustainRole, mSustain);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::LoopEndChanged(uint32_t paramId)
{
    const int c = GetParameterController(paramId).GetItemIndex();
    const int n = GetCount();
    if (!mPinsDisplayed)
    {
        // The last point cannot be the loop end, so it is replaced by the one before it and
        // written back; with 6 points, 5 becomes 4. Any other value came from the parameter and is
        // not sent again.
        if (c == n - 1)
        {
            SetSustainPoint(n - 2, true);
        }
        else
        {
            SetSustainPoint(c, false);
        }
        return;
    }
    // Also stops here when the change is the echo of a value this editor wrote after updating
    // mSustain.
    if (c == mSustain)
    {
        return;
    }
    // The new loop end wins over the loop start: with the start at 3 and c = 2, the start moves to
    // 1 and is written back.
    if (mLoopStart >= c && mLoopStart >= 1)
    {
        mSustain = c;
        mLoopStart = c - 1;
        WriteIndex(mLoopStartRole, mLoopStart);
        PlacePin(0);
    }
    else if (mLoopStart >= c)
    {
        // Reached with the loop start at 0, which cannot move down, so the loop end is corrected
        // instead, to 1.
        mSustain = mLoopStart + 1;
        WriteIndex(mSustainRole, mSustain);
    }
    else if (c < n - 1)
    {
        mSustain = c;
    }
    else
    {
        mSustain = n - 2;
        WriteIndex(mSustainRole, mSustain);
        CLog::GetInstance()->Log("gui", 3, "LoopableMultiPointEnvelopEditor LoopEndChanged: [MSEG] Pt ",
                                 mSustain);
    }
    PlacePin(1);
    repaint();
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(uint32_t paramId)
{
    const auto is = [&](int role) { return role >= 0 && IdAt(role) == paramId; };
    if (is(mSustainRole))
    {
        LoopEndChanged(paramId);
        return;
    }
    if (is(mLoopStartRole))
    {
        const int v = GetParameterController(paramId).GetItemIndex();
        if (v == mLoopStart)
        {
            return;
        }
        // A start before the sustain point is taken as it is; the branches below handle one that
        // reaches or passes it.
        if (v < mSustain)
        {
            mLoopStart = v;
        }
        else if (v + 1 < GetCount() - 1)
        {
            // The sustain point moves one further only while it stays before
            // the last point.
            mLoopStart = v;
            mSustain = v + 1;
            WriteIndex(mSustainRole, mSustain);
            PlacePin(1);
        }
        else
        {
            // No room is left to push the sustain point, so the start is pulled back and its
            // parameter corrected. With 6 points, the sustain point at 2 and v = 4, the start
            // becomes 1.
            mLoopStart = mSustain - 1;
            WriteIndex(mLoopStartRole, mLoopStart);
        }
        PlacePin(0);
        repaint();
        return;
    }
    if (is(mDisplayRole))
    {
        SetPinsDisplayed(GetParameterController(paramId).GetValue() > 0.0f);
        return;
    }
    BasicMultiPointEnvelopEditor::UpdateViewFromModel(paramId);
}

// Switches between the two ways to show the loop: the pins, or the image on the sustain point.
// Outside status 3 the choice is only remembered in mPinsDisplayed, and SetStatus applies it when
// status 3 returns.
void LoopableMultipointEnvelopEditor::SetPinsDisplayed(bool on)
{
    mPinsDisplayed = on;
    const bool sustainInside = mSustain < GetCount() - 1;
    if (on)
    {
        if (mStatus == 3 && sustainInside)
        {
            SetImageFlag(mSustain, false);
        }
        PlacePin(0);
        PlacePin(1);
        if (mStatus == 3)
        {
            for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
            {
                // The argument false raises the pin above the point handles without taking the
                // keyboard focus.
                pin->toFront(false);
                pin->setVisible(true);
                pin->setEnabled(true);
            }
        }
    }
    else
    {
        if (mStatus == 3 && sustainInside)
        {
            SetImageFlag(mSustain, true);
        }
        for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
        {
            pin->toBack();
            pin->setVisible(false);
            pin->setEnabled(false);
        }
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::SetStatus(int status)
{
    // The base goes first because SetPinsDisplayed tests mStatus.
    BasicMultiPointEnvelopEditor::SetStatus(status);
    if (status == 3)
    {
        SetPinsDisplayed(mPinsDisplayed);
        SendLastPointPosition();
    }
    else
    {
        for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
        {
            // Hides the pins without touching mPinsDisplayed, so that they can come back with
            // status 3.
            pin->setEnabled(false);
            pin->setVisible(false);
        }
    }
}

// ---- points ----

int LoopableMultipointEnvelopEditor::AddPoint(int x, int y, bool send, float tensionBefore,
                                              float tensionAfter)
{
    const int a = IMultiPointEnvelopeEditor::AddPoint(x, y, send, tensionBefore, tensionAfter);
    const int n = GetCount();
    if (mZeroLastY && isShowing() && n >= 1)
    {
        // Holds the last point at zero, in the model, the parameter and the handle. The parameters
        // come in x, y pairs, so with 6 points the last y is entry 2 * 5 + 1 = 11.
        mY[static_cast<size_t>(n - 1)] = 0.0f;
        WriteAt(mPointParams[static_cast<size_t>(2 * (n - 1) + 1)], 0.0f);
        UpdatePointComponent(n - 1);
    }
    ColourNewHandles();
    SetPointsVisible(mStatus == 3);
    // Inserting a point shifts the later ones, so the loop indexes follow to stay on the same
    // points. With start 1 and sustain 3, a point added at 2 moves only the sustain index, to 4;
    // one added at 1 moves both. Without send the indexes stay as they are.
    if (a >= 0 && send)
    {
        if (a <= mSustain)
        {
            WriteIndex(mSustainRole, mSustain + 1);
            if (mPinsDisplayed)
            {
                ++mSustain;
                PlacePin(1);
            }
            else
            {
                SetSustainPoint(mSustain + 1, false);
            }
        }
        if (a <= mLoopStart)
        {
            ++mLoopStart;
            WriteIndex(mLoopStartRole, mLoopStart);
            PlacePin(0);
        }
    }
    return a;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int i, bool send)
{
    const int before = GetCount();
    IMultiPointEnvelopeEditor::RemovePoint(i, send);
    // The count is compared because the base may leave the point in place, and then no index may
    // shift. Since i is at least 1 from here on, an index that is lowered cannot fall below 0.
    if (i <= 0 || !send || GetCount() == before)
    {
        return;
    }
    if (mLoopStart >= i)
    {
        --mLoopStart;
        WriteIndex(mLoopStartRole, mLoopStart);
        PlacePin(0);
    }
    if (mSustain >= i)
    {
        WriteIndex(mSustainRole, mSustain - 1);
        if (mPinsDisplayed)
        {
            --mSustain;
            PlacePin(1);
        }
        else
        {
            SetSustainPoint(mSustain - 1, false);
        }
    }
}

void LoopableMultipointEnvelopEditor::SetNumberOfPoints(int m)
{
    // The request is limited to the allowed range first. An empty editor is left alone, as growing
    // needs a last point to copy the position from.
    m = std::clamp(m, GetMinPoints(), GetMaxPoints());
    const int n = GetCount();
    if (m == n || n < 1)
    {
        return;
    }
    if (m > n)
    {
        // The new points stack on the last one; their parameters are not read.
        for (int j = n; j < m; ++j)
        {
            const juce::Point<int> last = GetPointCentre(GetCount() - 1);
            AddPoint(last.x, last.y, false, 0.5f, 0.5f);
        }
        return;
    }
    for (int j = 0; j < n - m; ++j)
    {
        // Removes backwards from the point before the last, so the first and last points stay.
        // Going from 6 points to 4 removes 4, then 3, and keeps 0, 1, 2 and the old 5.
        RemovePoint(n - 2 - j, false);
    }
}

void LoopableMultipointEnvelopEditor::PointDoubleClicked(DraggablePoint*, int i, const juce::MouseEvent&)
{
    // While the pins are shown, the loop end is set by dragging them, and a double click does
    // nothing.
    if (mPinsDisplayed)
    {
        return;
    }
    SetSustainPoint(i, true);
    repaint();
}

void LoopableMultipointEnvelopEditor::EmitPointMoved(int i)
{
    if (i > GetCount() - 1)
    {
        return;
    }
    IMultiPointEnvelopeEditor::EmitPointMoved(i);
    // A pin has to follow its point when that point is moved, as its x is computed only in
    // PlacePin.
    if (i == mLoopStart)
    {
        PlacePin(0);
    }
    else if (i == mSustain)
    {
        PlacePin(1);
    }
    repaint();
}

// ---- drawing ----

void LoopableMultipointEnvelopEditor::DrawOverChildren(juce::Graphics& g)
{
    BasicMultiPointEnvelopEditor::DrawOverChildren(g);
    if (!mPinsDisplayed || !mStartPin->isVisible() || !mEndPin->isVisible())
    {
        return;
    }
    // The loop spans from the start pin's left edge to the end pin's right edge, which PlacePin
    // puts on the two point centres. For centres 100 and 300 and pins 12 wide, s is 100, e is 288
    // and r is 300. One width serves both pins because they are sized alike.
    const float s = static_cast<float>(mStartPin->getX());
    const float w = static_cast<float>(mStartPin->getWidth());
    const int hp = mStartPin->getHeight();
    const float e = static_cast<float>(mEndPin->getX());
    const float r = e + w;
    const float h = static_cast<float>(getHeight());
    const float half = static_cast<float>(hp / 2);
    g.setColour(mLoopColour);
    g.fillRect(juce::Rectangle<float>(s, half, r - s, h));
    g.setColour(mPinColour);
    g.drawLine(s, 0.0f, s, h, 1.77f);
    g.drawLine(r, 0.0f, r, h, 1.77f);
    juce::Path flags;
    // Each flag fills its pin's bounds with a triangle whose tip points into the loop, to the
    // right at the start and to the left at the end.
    flags.addTriangle(s, 0.0f, s + w, half, s, static_cast<float>(hp));
    flags.addTriangle(r, 0.0f, r, static_cast<float>(hp), e, half);
    g.fillPath(flags);
}

} // namespace Vantrel::JuceVantrelLib
