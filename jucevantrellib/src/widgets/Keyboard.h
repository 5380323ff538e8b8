#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"
#include "widgets/ButtonControlled.h"

#include <cstdint>
#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// What the playable keyboards share: the velocity of a press.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    // 1..127 from the press depth; isBlack with flag2 clear applies the
    // keyboard's black-key rule.
    virtual int GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height) = 0;
};

// What the keys of the image keyboards share: a key refuses a discrete
// parameter (its upper half would never play), hovers transparently and
// clicks on press; a press writes velocity / 127 as one edit gesture that
// notifies the key itself. keyboard names the widget in the texts.
void PrepareKeyboardKey(ButtonControlled& key, const std::string& keyboard);
void WriteKeyVelocity(ButtonControlled& key, const std::string& keyboard, int velocity);

// One key of the bitmap keyboard: a bound button showing its parameter
// (pressed while above 0) whose presses the keyboard turns into velocities.
class KeyboardKey : public ButtonControlled
{
public:
    // Throws CException when the parameter is discrete.
    KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                uint32_t paramId);

    int GetNote() const { return mNote; }
    // Writes velocity / 127 as one edit gesture, notifying the key itself.
    void WriteVelocity(int velocity);

    // The plain component handling: a key never writes on its own click.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mNote;
};

// "keyboard": a playable keyboard of one pressed and one released bitmap per
// key, read from an image folder; key i is bound to parameter id + i.
class Keyboard : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::ISmartComponentListener,
                 public IKeyboard
{
public:
    struct SKeyInfos : WidgetModels::SKeyImageFiles
    {
        KeyboardKey* mKey = nullptr;
        int mPressedX = 0;
        int mReleasedX = 0;
        int mPressedWidth = 0;
        int mPressedHeight = 0;
        int mReleasedWidth = 0;
        int mReleasedHeight = 0;
    };

    // Locates and reads the folder (throws CException on any fault); the
    // keys are made in InitAsynchronouslyAtTheEnd.
    Keyboard(const std::string& name, const std::string& imageFolder, uint32_t firstParamId, int midiFirst,
             int nbKeys, float scaleKeysPosX, DeclarativeUI::IParameterControllerGenerator* generator,
             bool fit, bool transparency, bool adjustSpacing, int minimalSpacing);
    ~Keyboard() override;

    static Keyboard* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared);

    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
    int GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height) override;

    void LoadKeysImages();
    void UpdateKeysGeometry();
    void ApplyKeyBounds(uint32_t note, bool pressed);
    void NoteOnMouse(int inKeyNum, int velocity);
    void NoteOffMouse();

    const std::map<uint32_t, SKeyInfos>& GetKeys() const { return mKeys; }
    int GetCurrentKey() const { return mCurrentKey; }
    bool GetFit() const { return mFit; }

private:
    void ReadKeyImageFolder(const std::string& folder, int nbKeys, int midiFirst, bool located);
    void DetachFromKeys();

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    // As given (relative to the resource folders), for the key images.
    std::string mImageFolder;
    std::map<uint32_t, SKeyInfos> mKeys;
    int mCurrentKey = -1;
    bool mFit;
    uint32_t mFirstParamId;
    int mMidiFirst;
    int mXOffset = 0;
    bool mTransparency;
    bool mAdjustSpacing;
    int mMinimalSpacing;
    float mScaleKeysPosX;
};

} // namespace Vantrel::JuceVantrelLib
