/*
 * Declares a key strip that edits a note zone and a root note by mouse or is played as a keyboard,
 * together with the attributes that configure it. The attributes are read from an XML node first
 * and then given to the constructor with the parameter ids, so the widget itself needs no XML
 * afterwards. The zone, the root note and the held notes are cached in members, and the inline
 * queries answer from that cache without asking a parameter controller. Note lookups by pixel go
 * through the stored geometry, so they are only as current as the last layout that filled it.
 */
#pragma once

#include "WidgetModels/KeyboardSelectorMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The look and the mode of a keyboard range selector, read once at build.
struct KeyboardSelectorAttributes
{
    // An 8-bit count holds 0 to 255, so a full range of 128 keys fits. Zero is the value when
    // nothing sets it.
    uint8_t mNbKeys = 0;
    uint8_t mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    uint8_t mBlackHReduc = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    // A default juce::Colour is transparent black, so a colour that is never set paints nothing.
    juce::Colour mWhiteInactive;
    juce::Colour mWhiteActive;
    juce::Colour mBlackInactive;
    juce::Colour mBlackActive;
    juce::Colour mWhitePressedActive;
    juce::Colour mWhitePressedInactive;
    juce::Colour mBlackPressedActive;
    juce::Colour mBlackPressedInactive;
    juce::Colour mRootInactive;
    juce::Colour mRootActive;
    juce::Colour mCBorderColor{0x00000000u};
    bool mIsRealKbd = false;
    bool mDontDisplayIfAllRangeAvailable = false;
    bool mSelectorMouseInteraction = true;
};

// Returns the attributes by value, so they can be read and examined without building a widget.
KeyboardSelectorAttributes GetKeyboardSelectorAttributes(const DeclarativeUI::XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared);

// "keyboardselector": a drawn key strip on which a note range (the roles
// "FirstNote" and "LastNote") and a root note ("RootNote") are chosen with
// the mouse, and which shows held notes ("NotePressed", one parameter per
// key from it). With "is-real-kbd" it is a plain playable keyboard.
class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    // An unscoped enum over size_t, so a role converts implicitly to the size_t argument of
    // IsBound and WriteRoleNote.
    enum ERole : size_t
    {
        kFirstNote = 0,
        kLastNote = 1,
        kRootNote = 2,
        kNotePressed = 3,
    };
    using ZoneSignal = boost::signals2::signal<void(int, int)>;
    using RootSignal = boost::signals2::signal<void(int)>;

    // The attributes are also a base class, so the drawing and mouse methods read them as the
    // widget's own fields.
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds, const std::vector<std::string>& paramTitles,
                     const KeyboardSelectorAttributes& attributes);

    static KeyboardSelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(SmartComponent* root) override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    int GetNoteAt(int x) const { return WidgetModels::SelectorNoteAt(mGeometry, x); }
    const WidgetModels::SSelectorGeometry& GetGeometry() const { return mGeometry; }
    const WidgetModels::SSelectorRect& GetRootMarker() const { return mRootMarker; }
    int GetZoneFirst() const { return mZoneFirst; }
    int GetZoneLast() const { return mZoneLast; }
    int GetRootNote() const { return mRootNote; }
    WidgetModels::ESelectorDrag GetDragMode() const { return mDragMode; }
    // The range test comes before the lookup because bitset's operator[] has no bounds check, and
    // a negative note would turn into a huge index. Notes -1 and 128 both give false.
    bool IsNoteHeld(int note) const
    {
        return note >= 0 && note < 128 && mPressedNotes[static_cast<size_t>(note)];
    }

    void SetActiveZone(int first, int last);

private:
    // An optional role without a parameter has kInvalidId, so this is the test to make before
    // using its controller.
    bool IsBound(size_t role) const { return GetRoleParamId(role) != kInvalidId; }
    // Both ends belong to the zone: with 48 to 72, notes 48 and 72 are inside and 73 is not. If
    // first is above last, no note is inside.
    bool InZone(int note) const { return note >= mZoneFirst && note <= mZoneLast; }
    void HandleSelectorMouse(const juce::MouseEvent& event, bool dragging);
    void WriteRoleNote(size_t role, int note, bool dragging);
    void PressNoteAt(const juce::MouseEvent& event);
    void ReleasePressedNote();
    void WriteKey(int note, float value);
    void ReadModel();
    void UpdateRootMarker();
    void EmitZone(int first, int last);
    void EmitRoot(int note);

    void DrawRootMarker(juce::Graphics& g);
    void DrawBlackKeys(juce::Graphics& g);
    void DrawBlackKey(juce::Graphics& g, int note, bool active);
    void DrawZoneContour(juce::Graphics& g, int note, bool active, bool trimRight);
    void DrawWhiteKeys(juce::Graphics& g);
    juce::Rectangle<int> KeyRect(int note) const;

    // The default zone spans all 128 MIDI notes, so InZone holds for every one of them until other
    // limits are stored.
    int mZoneFirst = 0;
    int mZoneLast = 127;
    int mRootNote = WidgetModels::kNoNote;
    WidgetModels::ESelectorDrag mDragMode = WidgetModels::ESelectorDrag::kFirstNote;
    bool mMoveStarted = false;
    int mMoveAnchor = 0;
    // One bit per MIDI note, so several keys can be shown as held at once, while mPressedNote
    // below remembers a single note.
    std::bitset<128> mPressedNotes;
    int mPressedNote = WidgetModels::kNoNote;
    WidgetModels::SSelectorGeometry mGeometry;
    WidgetModels::SSelectorRect mRootMarker;
    // Both pointers start null, so a signal has to be created before it is connected or
    // dereferenced.
    std::unique_ptr<ZoneSignal> mActiveZoneDragged;
    std::unique_ptr<RootSignal> mRootNoteDragged;
};

} // namespace Vantrel::JuceVantrelLib
