/*
 * Draws a range of piano keys with an active zone, a root marker and held notes, and lets the
 * mouse edit them. In selector mode the mouse picks a zone end, the whole zone or the root; with
 * mIsRealKbd set it plays notes instead. Edits are written to parameters with notification, and
 * UpdateViewFromModel brings the values back into mZoneFirst, mZoneLast, mRootNote and
 * mPressedNotes, which drawing reads. LayoutChildren computes the key rectangles that painting and
 * the root marker depend on. Two optional signals announce a drag while it runs and its end.
 */
#include "widgets/KeyboardSelector.h"

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::ESelectorDrag;
using WidgetModels::IsWhiteKey;
using WidgetModels::kNoNote;

namespace
{

constexpr const char* kUnit = "src/widgets/KeyboardSelector";
// The position in this list is the role index used with IsBound and GetRoleParamId, so the order
// has to match the role constants.
const std::vector<std::string> kRoleNames = {"FirstNote", "LastNote", "RootNote", "NotePressed"};
const std::string kActiveZoneDragged = "ActiveZoneDragged";
const std::string kRootNoteDragged = "RootNoteDragged";

bool IsTransparentBlack(juce::Colour colour)
{
    // This value is the default of c-border-color and stands for "no border colour". All four
    // channels are compared, so a transparent white, 0x00FFFFFF, counts as a colour that was set.
    return colour.getARGB() == 0x00000000u;
}

} // namespace

KeyboardSelectorAttributes GetKeyboardSelectorAttributes(const XmlNode* node, const std::string& name,
                                                         SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numeric = shared.mNumericConstants;
    KeyboardSelectorAttributes a;
    a.mNbKeys = GetRequiredBoundedAttribute<uint8_t>("nb-keys", node, style, numeric, name, 128);
    a.mFirstKey = GetBoundedAttribute<uint8_t>("first-key", node, style, 0, numeric, 127);
    a.mBlackHReduc = GetBoundedAttribute<uint8_t>("black-h-reduc", node, style, 1, numeric, 255);
    // The limits above apply to each number alone: first-key 100 and nb-keys 60 both pass, yet
    // would run up to note 159, so the two are also checked together.
    const std::string error = WidgetModels::SelectorKeysError(name, a.mFirstKey, a.mNbKeys);
    if (!error.empty())
    {
        throw CException(error, kUnit, __LINE__);
    }
    // These four come first because the defaults of the pressed and root colours below are
    // computed from them.
    a.mWhiteInactive = GetRequiredColourAttribute("white-inactive", node, style, shared, name);
    a.mWhiteActive = GetRequiredColourAttribute("white-active", node, style, shared, name);
    a.mBlackInactive = GetRequiredColourAttribute("black-inactive", node, style, shared, name);
    a.mBlackActive = GetRequiredColourAttribute("black-active", node, style, shared, name);
    a.mCBorderColor = GetColourAttribute("c-border-color", node, style, juce::Colour(0x00000000u), shared);
    // The pressed defaults lie between the two key colours, nearer to the state the key is in.
    // With opaque greys of 0 for inactive and 200 for active, a held key gets about 140 inside the
    // zone and about 60 outside.
    a.mWhitePressedActive = GetColourAttribute(
        "white-pressed-active", node, style, a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f), shared);
    a.mWhitePressedInactive =
        GetColourAttribute("white-pressed-inactive", node, style,
                           a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f), shared);
    a.mBlackPressedActive = GetColourAttribute(
        "black-pressed-active", node, style, a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f), shared);
    a.mBlackPressedInactive =
        GetColourAttribute("black-pressed-inactive", node, style,
                           a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f), shared);
    const XmlAttribute* rootInactive = GetAttribute("root-inactive", node, style);
    // The root defaults swap the white key colours, so the marker stands out from a white key: on
    // an active key it is drawn in the inactive colour, and the other way round.
    a.mRootInactive = rootInactive != nullptr ? GetColourFromAttribute(rootInactive, shared) : a.mWhiteActive;
    const XmlAttribute* rootActive = GetAttribute("root-active", node, style);
    a.mRootActive = rootActive != nullptr ? GetColourFromAttribute(rootActive, shared) : a.mWhiteInactive;
    a.mBlackHeight = GetBoundedAttribute<float>("black-height", node, style, 0.5f, numeric, 1.0f);
    a.mBlackWidth = GetBoundedAttribute<float>("black-width", node, style, 0.7f, numeric, 1.0f);
    a.mFillBlackNotes = GetBoolAttribute("fill-black-notes", node, style, true, numeric);
    a.mBlackActiveContour = GetBoolAttribute("black-active-contour", node, style, true, numeric);
    a.mIsRealKbd = GetBoolAttribute("is-real-kbd", node, style, false, numeric);
    // The default follows is-real-kbd, which therefore has to be read before it.
    a.mDontDisplayIfAllRangeAvailable =
        GetBoolAttribute("dontDisplayIfAllRangeAvailable", node, style, a.mIsRealKbd, numeric);
    a.mSelectorMouseInteraction = GetBoolAttribute("selector-mouse-interaction", node, style, true, numeric);
    return a;
}

KeyboardSelector::KeyboardSelector(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<uint32_t>& paramIds,
                                   const std::vector<std::string>& paramTitles,
                                   const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, static_cast<unsigned>(kRoleNames.size()), kRoleNames,
                                   paramIds, paramTitles),
      KeyboardSelectorAttributes(attributes)
{
    // Filled in here so that the key range is known before the first layout; the rectangles follow
    // in LayoutChildren.
    mGeometry.mFirstKey = mFirstKey;
    mGeometry.mNbKeys = mNbKeys;
    mGeometry.mWhiteKeyCount = WidgetModels::CountWhiteKeys(mFirstKey, mNbKeys);
    const uint32_t pressed = GetRoleParamId(kNotePressed);
    if (mIsRealKbd && pressed == kInvalidId)
    {
        throw CException(name + ": Can't be real kbd if no note linked", kUnit, __LINE__);
    }
    if (pressed != kInvalidId)
    {
        // The ids after this one are taken for the remaining keys below, so no other role may come
        // after it in the list.
        if (paramIds.empty() || paramIds.back() != pressed)
        {
            throw CException(name + ": NotePressed must be the last parameter.", kUnit, __LINE__);
        }
        // One parameter per key from the role's own.
        std::vector<uint32_t> keys;
        // Starts at 1 because the role's own parameter already serves the first key. With 25 keys
        // and id 200, this adds 201 to 224.
        for (uint32_t i = 1; i < mNbKeys; ++i)
        {
            keys.push_back(pressed + i);
        }
        // Has to precede ReadModel, which reads the controller of each key.
        Init(keys);
    }
    ReadModel();
}

void KeyboardSelector::ReadModel()
{
    // The stored zone, root and held notes show from the start; nothing is
    // written back while the editor opens.
    const auto note = [this](size_t role, int fallback)
    {
        return IsBound(role)
                   ? WidgetModels::NoteOfValue(GetParameterController(GetRoleParamId(role)).GetValue())
                   : fallback;
    };
    // With no zone parameters the zone is 0 to 127, so each key counts as active; with no root
    // parameter there is no root.
    mZoneFirst = note(kFirstNote, 0);
    mZoneLast = note(kLastNote, 127);
    mRootNote = note(kRootNote, kNoNote);
    const uint32_t pressed = GetRoleParamId(kNotePressed);
    // The unbound case is part of the loop condition, so without note parameters the loop does not
    // run. Bits are indexed by note number, not by key position: with first key 36, i = 2 sets bit
    // 38.
    for (int i = 0; pressed != kInvalidId && i < mNbKeys; ++i)
    {
        mPressedNotes.set(static_cast<size_t>(mFirstKey + i),
                          GetParameterController(pressed + static_cast<uint32_t>(i)).GetValue() > 0.0f);
    }
}

KeyboardSelector* KeyboardSelector::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const KeyboardSelectorAttributes attributes = GetKeyboardSelectorAttributes(node, name, shared);
    auto selector =
        std::make_unique<KeyboardSelector>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                           parameters.mParamTitles, attributes);
    // UpdateViewFromModel writes one end of the zone when the other crosses it, without testing
    // that it is bound, so a single bound end cannot be allowed. The unique_ptr frees the selector
    // when this throws.
    if (selector->IsBound(kFirstNote) != selector->IsBound(kLastNote))
    {
        throw CException(
            name + ": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.",
            kUnit, __LINE__);
    }
    return selector.release();
}

bool KeyboardSelector::RegisterSignalImpl(const std::string& name)
{
    // A signal object is created when its name is asked for; until then the pointer is null and
    // the matching Emit method does nothing. The registry gets the address of the object, which
    // the member keeps alive.
    if (name == kActiveZoneDragged)
    {
        mActiveZoneDragged = std::make_unique<ZoneSignal>();
        RegisterSignal<void(int, int)>(name, FunctionTypeOf<void(int, int)>::kValue,
                                       mActiveZoneDragged.get());
        return true;
    }
    if (name == kRootNoteDragged)
    {
        mRootNoteDragged = std::make_unique<RootSignal>();
        RegisterSignal<void(int)>(name, FunctionTypeOf<void(int)>::kValue, mRootNoteDragged.get());
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool KeyboardSelector::RegisterSlotImpl(const std::string& name)
{
    using ZoneSlot = std::function<void(int, int)>;
    using NoteSlot = std::function<void(int)>;
    using TextSlot = std::function<void(const std::string&)>;
    if (name == "SetActiveZone")
    {
        RegisterSlot(name, FunctionTypeOf<void(int, int)>::kValue,
                     ZoneSlot([this](int first, int last) { SetActiveZone(first, last); }));
        return true;
    }
    if (name == "SetActiveNote")
    {
        // A single note is a zone whose two ends are equal.
        RegisterSlot(name, FunctionTypeOf<void(int)>::kValue,
                     NoteSlot([this](int note) { SetActiveZone(note, note); }));
        return true;
    }
    // One helper serves each colour slot through a pointer to the field. The inner function
    // outlives this call, so it copies field; name is captured by reference, as it is used only
    // while registering. Colours derived from the field at load time keep their values.
    const auto colourSlot = [this, &name](juce::Colour KeyboardSelectorAttributes::*field)
    {
        RegisterSlot(name, FunctionTypeOf<void(const std::string&)>::kValue,
                     TextSlot(
                         [this, field](const std::string& text)
                         {
                             this->*field = ColourFromHexStringOr(text);
                             repaint();
                         }));
        return true;
    };
    if (name == "SetBlackActiveColor")
    {
        return colourSlot(&KeyboardSelectorAttributes::mBlackActive);
    }
    if (name == "SetWhiteActiveColor")
    {
        return colourSlot(&KeyboardSelectorAttributes::mWhiteActive);
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void KeyboardSelector::SetActiveZone(int first, int last)
{
    // Just the low byte counts, and values from 128 up become the far end: -1 reads as 255, so a
    // call with (-1, -1) gives 127 and 0. As first lies above last, that zone holds no note.
    const int firstByte = first & 0xFF;
    const int lastByte = last & 0xFF;
    mZoneFirst = firstByte >= 128 ? 127 : firstByte;
    mZoneLast = lastByte >= 128 ? 0 : lastByte;
    // Local copies are needed because the first write can return through UpdateViewFromModel and
    // change mZoneLast before the second write uses it.
    const int zoneFirst = mZoneFirst;
    const int zoneLast = mZoneLast;
    if (IsBound(kFirstNote))
    {
        SetValueOf(GetRoleParamId(kFirstNote), true, WidgetModels::ValueOfNote(zoneFirst));
    }
    if (IsBound(kLastNote))
    {
        SetValueOf(GetRoleParamId(kLastNote), true, WidgetModels::ValueOfNote(zoneLast));
    }
    // Needed for an unbound zone, where no parameter notification leads to a repaint.
    repaint();
}

void KeyboardSelector::EmitZone(int first, int last)
{
    // The pointer is null when nobody registered this signal; EmitRoot follows the same rule.
    if (mActiveZoneDragged != nullptr)
    {
        (*mActiveZoneDragged)(first, last);
    }
}

void KeyboardSelector::EmitRoot(int note)
{
    if (mRootNoteDragged != nullptr)
    {
        (*mRootNoteDragged)(note);
    }
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& event)
{
    if (!mIsRealKbd)
    {
        // With no button down this picks the drag mode and the cursor but writes nothing, so the
        // cursor shows beforehand what a press would do.
        HandleSelectorMouse(event, false);
    }
    SmartComponent::mouseMove(event);
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& event)
{
    if (mIsRealKbd)
    {
        PressNoteAt(event);
    }
    else
    {
        // On a press in the zone's body mMoveStarted is still false, so this call records the
        // anchor note and returns. The flag is set afterwards, so the drags that follow move the
        // zone; set earlier, they would measure from an old anchor. In the other modes the press
        // itself can already write the note.
        HandleSelectorMouse(event, false);
        if (mDragMode == ESelectorDrag::kMoveZone)
        {
            mMoveStarted = true;
        }
    }
    SmartComponent::mouseDown(event);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& event)
{
    if (mIsRealKbd)
    {
        PressNoteAt(event);
    }
    else
    {
        HandleSelectorMouse(event, true);
    }
    SmartComponent::mouseDrag(event);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent&)
{
    // (127, 0) and 255: no drag under way.
    if (mIsRealKbd)
    {
        // In this mode no zone or root drag exists, so no end of drag is announced.
        ReleasePressedNote();
        return;
    }
    // mDragMode still holds the mode of the last event, so the end of the drag goes out on the
    // signal that carried it.
    switch (mDragMode)
    {
    case ESelectorDrag::kRoot:
        EmitRoot(kNoNote);
        break;
    case ESelectorDrag::kMoveZone:
        mMoveStarted = false;
        EmitZone(127, 0);
        break;
    default:
        EmitZone(127, 0);
        break;
    }
}

void KeyboardSelector::InitAfterAllGUILoaded(SmartComponent*)
{
    // Puts listeners into the same idle state that they get after a drag.
    EmitZone(127, 0);
}

void KeyboardSelector::HandleSelectorMouse(const juce::MouseEvent& event, bool dragging)
{
    if (!mSelectorMouseInteraction)
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    // The note depends on x alone, so a drag may leave the keyboard's height and still follow the
    // mouse sideways.
    const int note = GetNoteAt(at.x);
    // The marker is tested only outside a drag; otherwise a zone end pulled across it could turn
    // into a root drag.
    const bool onRoot =
        !dragging && IsBound(kRootNote) && WidgetModels::IsOnRootMarker(mRootMarker, at.x, at.y);
    // The previous mode is passed in along with the dragging flag, so the choice can take a drag
    // already under way into account.
    mDragMode = WidgetModels::ChooseSelectorDrag(note, mZoneFirst, mZoneLast, dragging, onRoot, mDragMode);
    switch (mDragMode)
    {
    case ESelectorDrag::kFirstNote:
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
        break;
    case ESelectorDrag::kLastNote:
        setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor);
        break;
    case ESelectorDrag::kRoot:
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        break;
    case ESelectorDrag::kMoveZone:
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        break;
    }
    if (!event.mods.isAnyMouseButtonDown())
    {
        return;
    }
    if (mDragMode == ESelectorDrag::kMoveZone)
    {
        // The press just stores the note that was grabbed; moves are measured from it.
        if (!mMoveStarted)
        {
            mMoveAnchor = note;
            return;
        }
        const int delta = WidgetModels::ZoneMoveDelta(note, mMoveAnchor, mZoneFirst, mZoneLast);
        if (delta == 0)
        {
            return;
        }
        // Both ends are computed before either is written, because the first write changes the
        // members. Moving 48..50 up by 5 writes first = 53, which passes 50 and makes
        // UpdateViewFromModel raise the last note to 53; the second write then sets the intended
        // 55, giving 53..55.
        const int first = mZoneFirst + delta;
        const int last = mZoneLast + delta;
        if (IsBound(kFirstNote))
        {
            WriteRoleNote(kFirstNote, first, dragging);
        }
        if (IsBound(kLastNote))
        {
            WriteRoleNote(kLastNote, last, dragging);
        }
        // The anchor advances with the zone, so the next delta counts from this note. When the
        // delta is 0 the return above leaves it unchanged.
        mMoveAnchor = note;
        return;
    }
    // The drag mode doubles as a role index for the first note, last note and root, so the two
    // sets of constants must keep the same values.
    const size_t role = static_cast<size_t>(mDragMode);
    if (IsBound(role))
    {
        WriteRoleNote(role, note, dragging);
    }
}

// The parameter's current value, the note and the dragging flag decide between doing nothing,
// announcing alone, and writing before announcing. The announced values come from the members, not
// from the note argument, so they include any change that the write caused to the other end of the
// zone.
void KeyboardSelector::WriteRoleNote(size_t role, int note, bool dragging)
{
    const uint32_t id = GetRoleParamId(role);
    const WidgetModels::ERoleWrite decision =
        WidgetModels::DecideRoleWrite(GetParameterController(id).GetValue(), note, dragging);
    if (decision == WidgetModels::ERoleWrite::kNothing)
    {
        return;
    }
    if (decision == WidgetModels::ERoleWrite::kWriteAndEmit)
    {
        // The write notifies, so the zone is up to date when it is announced.
        SetValueOf(id, true, WidgetModels::ValueOfNote(note));
    }
    if (role == kRootNote)
    {
        EmitRoot(mRootNote);
    }
    else
    {
        EmitZone(mZoneFirst, mZoneLast);
    }
}

void KeyboardSelector::WriteKey(int note, float value)
{
    // Parameters are numbered from the first key: with first key 36, note 40 uses the role's id
    // plus 4. The note must lie on the keyboard, since a lower one would wrap in the unsigned
    // cast; PressNoteAt checks this before it presses.
    SetValueOf(GetRoleParamId(kNotePressed) + static_cast<uint32_t>(note - mFirstKey), true, value);
}

void KeyboardSelector::PressNoteAt(const juce::MouseEvent& event)
{
    const int note = GetNoteAt(event.getPosition().x);
    // Moving within a key changes nothing, so a drag does not strike the same note again.
    if (note == mPressedNote)
    {
        return;
    }
    // One note sounds at a time: the old one is released before the next is pressed. When the
    // mouse is off the keys, the release is all that happens.
    ReleasePressedNote();
    if (mGeometry.IsKey(note))
    {
        mPressedNote = note;
        WriteKey(note, 1.0f);
    }
}

void KeyboardSelector::ReleasePressedNote()
{
    if (mPressedNote != kNoNote)
    {
        // The member is cleared before the write, so a call that comes back during its
        // notification finds nothing left to release.
        const int note = mPressedNote;
        mPressedNote = kNoNote;
        WriteKey(note, 0.0f);
    }
}

void KeyboardSelector::UpdateViewFromModel(uint32_t paramId)
{
    const float value = GetParameterController(paramId).GetValue();
    const uint32_t pressed = GetRoleParamId(kNotePressed);
    if (paramId == GetRoleParamId(kFirstNote))
    {
        mZoneFirst = WidgetModels::NoteOfValue(value);
        // Keeps the zone ordered by pulling the other end along. If first becomes 60 while last is
        // 55, last is written as 60 too; the notification for it then finds 60 and 60, which do
        // not cross, and the chain stops there.
        if (mZoneFirst > mZoneLast)
        {
            SetValueOf(GetRoleParamId(kLastNote), true, value);
        }
    }
    else if (paramId == GetRoleParamId(kLastNote))
    {
        mZoneLast = WidgetModels::NoteOfValue(value);
        if (mZoneFirst > mZoneLast)
        {
            SetValueOf(GetRoleParamId(kFirstNote), true, value);
        }
    }
    else if (paramId == GetRoleParamId(kRootNote))
    {
        mRootNote = WidgetModels::NoteOfValue(value);
        UpdateRootMarker();
    }
    else if (pressed != kInvalidId && paramId >= pressed && paramId - pressed < mNbKeys)
    {
        mPressedNotes.set(static_cast<size_t>(mFirstKey + static_cast<int>(paramId - pressed)), value > 0.0f);
    }
    repaint();
}

void KeyboardSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mGeometry = WidgetModels::ComputeSelectorKeyRects(mFirstKey, mNbKeys, mBlackWidth, mBlackHeight,
                                                      getWidth(), getHeight());
    // Comes after the new rectangles, since the marker is placed from them.
    UpdateRootMarker();
    repaint();
}

void KeyboardSelector::UpdateRootMarker()
{
    // An unbound root leaves an empty rectangle, which DrawRootMarker tests before it paints.
    mRootMarker = IsBound(kRootNote) ? WidgetModels::ComputeRootMarker(mGeometry, mRootNote, mBlackHeight)
                                     : WidgetModels::SSelectorRect{};
}

juce::Rectangle<int> KeyboardSelector::KeyRect(int note) const
{
    // Indexed by note number without a range check, so callers must stay between mFirstKey and
    // LastKey().
    const WidgetModels::SSelectorRect& r = mGeometry.mKeys[static_cast<size_t>(note)];
    return {r.mX, r.mY, r.mW, r.mH};
}

void KeyboardSelector::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    if (mDontDisplayIfAllRangeAvailable && mZoneFirst <= mFirstKey && mZoneLast >= mFirstKey + mNbKeys)
    {
        return;
    }
    // Front to back: each part leaves the clip region so that later parts
    // stay beneath it.
    juce::Graphics::ScopedSaveState state(g);
    DrawRootMarker(g);
    DrawBlackKeys(g);
    DrawWhiteKeys(g);
}

void KeyboardSelector::DrawRootMarker(juce::Graphics& g)
{
    if (!IsBound(kRootNote) || !mGeometry.IsKey(mRootNote) || mRootMarker.IsEmpty())
    {
        return;
    }
    juce::RectangleList<int> outside;
    juce::RectangleList<int> inside;
    std::vector<juce::Rectangle<int>> blackInside;
    std::vector<juce::Rectangle<int>> blackOutside;
    // The marker may reach over the neighbouring keys, so the root and one note on each side are
    // looked at, cut off at the ends of the keyboard.
    const int to = std::min(mRootNote + 1, mGeometry.LastKey());
    for (int note = std::max(mRootNote - 1, static_cast<int>(mFirstKey)); note <= to; ++note)
    {
        (InZone(note) ? inside : outside).add(KeyRect(note));
        if (!IsWhiteKey(note))
        {
            (InZone(note) ? blackInside : blackOutside).push_back(KeyRect(note));
        }
    }
    // A black key lies on top of parts of its white neighbours, so its area is taken away from the
    // opposite side. With the root on 60 and the zone starting at 61, the rectangle of 60 also
    // covers part of 61; removing it lets the marker take the active colour over the black key.
    for (const auto& r : blackInside)
    {
        outside.subtract(r);
    }
    for (const auto& r : blackOutside)
    {
        inside.subtract(r);
    }
    const juce::Rectangle<int> marker(mRootMarker.mX, mRootMarker.mY, mRootMarker.mW, mRootMarker.mH);
    const auto fillExcluding = [&](const juce::RectangleList<int>& excluded, juce::Colour colour)
    {
        // Restores the clip after each fill; the second fill would otherwise also lose the area
        // that the first one left out.
        juce::Graphics::ScopedSaveState saved(g);
        for (const auto& r : excluded)
        {
            g.excludeClipRegion(r);
        }
        g.setColour(colour);
        g.fillRect(marker);
    };
    fillExcluding(outside, mRootActive);
    fillExcluding(inside, mRootInactive);
    // Takes the marker out of the clip so that the keys drawn later do not cover it.
    g.excludeClipRegion(marker);
}

void KeyboardSelector::DrawBlackKeys(juce::Graphics& g)
{
    for (int note = mFirstKey; note <= mGeometry.LastKey(); ++note)
    {
        if (IsWhiteKey(note))
        {
            continue;
        }
        // The key is drawn and taken out of the clip before its contour, which lies outside its
        // rectangle.
        DrawBlackKey(g, note, InZone(note));
        if (!mBlackActiveContour)
        {
            continue;
        }
        // The zone's ends, where a black key meets a white one of the other side.
        if (note == mZoneFirst - 1)
        {
            // The neighbours of a black key are white, and the contour stays on the side that
            // faces the other state. For a zone of 61 to 70, key 61 gets its line over 60 and key
            // 70 over 71. A zone of one black note matches both ends and gets both contours.
            DrawZoneContour(g, note, false, false);
        }
        if (note == mZoneFirst)
        {
            DrawZoneContour(g, note, true, true);
        }
        if (note == mZoneLast)
        {
            DrawZoneContour(g, note, true, false);
        }
        if (note == mZoneLast + 1)
        {
            DrawZoneContour(g, note, false, true);
        }
    }
}

void KeyboardSelector::DrawBlackKey(juce::Graphics& g, int note, bool active)
{
    const bool held = IsNoteHeld(note);
    const juce::Colour colour = active ? (held ? mBlackPressedActive : mBlackActive)
                                       : (held ? mBlackPressedInactive : mBlackInactive);
    const juce::Rectangle<int> r = KeyRect(note);
    if (mFillBlackNotes)
    {
        g.setColour(colour);
        g.fillRect(r);
    }
    else
    {
        g.setColour(active ? mBlackActive : mBlackInactive);
        g.drawRect(r, 1);
        // A key that is not held shows the white key colour inside its outline, while a held one
        // is filled with its pressed colour.
        g.setColour(held ? colour : (active ? mWhiteActive : mWhiteInactive));
        // The inside is inset by 1 pixel at the sides and by mBlackHReduc at top and bottom: a 10
        // by 40 key with 3 gives 8 by 34. The lower limit of 0 covers an inset too large for the
        // key, such as 30, which would give a height of -20.
        g.fillRect(r.getX() + 1, r.getY() + mBlackHReduc, std::max(r.getWidth() - 2, 0),
                   std::max(r.getHeight() - 2 * mBlackHReduc, 0));
    }
    // White key rectangles run beneath the black keys, so without this they would paint over them.
    g.excludeClipRegion(r);
}

void KeyboardSelector::DrawZoneContour(juce::Graphics& g, int note, bool active, bool trimRight)
{
    const juce::Rectangle<int> key = KeyRect(note);
    // Growing the key by 1 pixel and taking the key away leaves a frame 1 pixel wide around it.
    juce::RectangleList<int> ring(key.expanded(1));
    ring.subtract(key);
    if (trimRight && note < mGeometry.LastKey())
    {
        // The shift by 1 keeps the neighbour's first column in the contour: if that key starts at
        // x 20, the frame is cut from 21 on. Column 20 is where DrawWhiteKeys puts the separator
        // line.
        ring.subtract(KeyRect(note + 1).translated(1, 0));
    }
    if (!trimRight && note > mFirstKey)
    {
        ring.subtract(KeyRect(note - 1));
    }
    g.setColour(active ? mWhiteActive : mWhiteInactive);
    g.fillRectList(ring);
    // Each piece is kept out of the clip, as the white keys would otherwise cover the contour.
    for (const auto& r : ring)
    {
        g.excludeClipRegion(r);
    }
}

void KeyboardSelector::DrawWhiteKeys(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int count = mGeometry.mWhiteKeyCount;
    // The positions below are divided by this count.
    if (count == 0)
    {
        return;
    }
    if (mZoneFirst >= mFirstKey)
    {
        // a and b are the positions, counted in white keys, of the first and last white key in the
        // zone. For 60 to 71 and a zone of 62 to 65 they are 1 and 3. A zone holding just 61 gives
        // a = 1 and b = 0, so no bar is drawn.
        int a = -1;
        int b = -1;
        int index = 0;
        for (int note = mFirstKey; note <= mGeometry.LastKey(); ++note)
        {
            if (!IsWhiteKey(note))
            {
                continue;
            }
            if (a < 0 && note >= mZoneFirst)
            {
                a = index;
            }
            if (note <= mZoneLast)
            {
                b = index;
            }
            ++index;
        }
        if (a >= 0 && b >= a)
        {
            // Rounding outwards covers keys that end between pixels. For 7 white keys in a width
            // of 100, a = 1 and b = 3 give 14.3 and 57.1, so the bar runs from 14 to 58. The cast
            // to double keeps the fraction that floor and ceil need.
            const int x0 = static_cast<int>(std::floor(static_cast<double>(a) * w / count));
            const int x1 = static_cast<int>(std::ceil(static_cast<double>(b + 1) * w / count));
            g.setColour(mBlackActive);
            for (const int y : {0, h - 1})
            {
                const juce::Rectangle<int> bar(x0, y, x1 - x0, 1);
                g.fillRect(bar);
                // Protects the bar from the keys and from the frame lines at the end of this
                // method, which use the same two rows.
                g.excludeClipRegion(bar);
            }
        }
    }
    bool previousInZone = false;
    bool lastInZone = false;
    for (int note = mFirstKey; note <= mGeometry.LastKey(); ++note)
    {
        if (!IsWhiteKey(note))
        {
            continue;
        }
        const bool zone = InZone(note);
        const bool held = IsNoteHeld(note);
        const juce::Rectangle<int> r = KeyRect(note);
        g.setColour(held ? (zone ? mWhitePressedActive : mWhitePressedInactive)
                         : (zone ? mWhiteActive : mWhiteInactive));
        // Starts 1 pixel in, leaving the key's first column for its separator.
        g.fillRect(r.getX() + 1, r.getY(), std::max(r.getWidth() - 1, 0), r.getHeight());
        // The line belongs to both keys it divides, so one of them in the zone is enough for the
        // active colour. The first key has no left neighbour and goes by its own state.
        juce::Colour separator = zone || previousInZone ? mBlackActive : mBlackInactive;
        // Multiples of 12 are the C notes, such as 60; a colour set for them takes precedence over
        // the zone colours.
        if (note % 12 == 0 && !IsTransparentBlack(mCBorderColor))
        {
            separator = mCBorderColor;
        }
        g.setColour(separator);
        g.fillRect(r.getX(), r.getY(), 1, r.getHeight());
        previousInZone = zone;
        lastInZone = zone;
    }
    // Separators sit on left edges, so the right edge of the last key needs its own line, coloured
    // by that key's state.
    g.setColour(lastInZone ? mBlackActive : mBlackInactive);
    g.fillRect(w - 1, 0, 1, h);
    g.setColour(mBlackInactive);
    // Closes the frame at top and bottom; the stretch already covered by the zone's bars is out of
    // the clip and keeps its colour.
    g.fillRect(0, 0, w, 1);
    g.fillRect(0, h - 1, w, 1);
}

} // namespace Vantrel::JuceVantrelLib
