#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/EightPositionMaths.h"
#include "widgets/ButtonControlled.h"
#include "widgets/Keyboard.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// One key (or the front part of a white key) of the eight-position keyboard:
// a bound toggle button showing one of up to eight images, chosen by its own
// state and by whether the black and the white key below it are down.
class EightPositionsKeyboardKey : public ButtonControlled
{
public:
    // Throws CException when the parameter is discrete.
    EightPositionsKeyboardKey(const std::string& name, unsigned note,
                              DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);

    unsigned GetNote() const { return mNote; }
    int GetPositionIndex() const { return mPositionIndex; }
    bool HasImage() const { return mImage.isValid(); }
    void AddPositionPath(const std::string& path) { mPositionPaths.push_back(path); }
    const std::vector<std::string>& GetPositionPaths() const { return mPositionPaths; }

    void UpdatePositionIndex();
    void UpdateImage();
    void SetPreviousWhiteKeyDown(bool down);
    void SetPreviousBlackKeyDown(bool down);
    // The share of the key's height that its image's visible rows cover.
    float GetBlackKeyHeightRatio() const;
    // velocity / 127 as one edit gesture, notifying the key itself.
    void WriteVelocity(int velocity);

    // The plain component handling: a key never writes on its own click.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void DrawContent(juce::Graphics& g) override;

private:
    std::string GetKeyPositionImagePath(int index) const;

    unsigned mNote;
    int mPositionIndex = 0;
    bool mPreviousWhiteKeyDown = false;
    bool mPreviousBlackKeyDown = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};

// "eight-positions-keyboard": a playable keyboard drawn from eight images per
// key, so that pressed neighbours change how a key looks; white keys may have
// a front part of their own over the black keys. Key i is bound to the
// parameter id + i. The keys sit in one container scaled to the width.
class EightPositionsKeyboard : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::ISmartComponentListener,
                               public IKeyboard
{
public:
    struct SKeyPositionsInfos : WidgetModels::SKeyPositionFiles
    {
        std::array<int, WidgetModels::kEightPositions> mWidth{};
        std::array<int, WidgetModels::kEightPositions> mLowerHeight{};
        std::array<int, WidgetModels::kEightPositions> mUpperHeight{};
        EightPositionsKeyboardKey* mLowerKey = nullptr;
        EightPositionsKeyboardKey* mUpperKey = nullptr;
    };

    // Locates and scans the folder; throws CException on a fault. The keys
    // are made in InitAsynchronouslyAtTheEnd.
    EightPositionsKeyboard(const std::string& name, const std::string& imageFolder, uint32_t firstParamId,
                           int midiFirst, int nbKeys, float scaleKeysPosX,
                           DeclarativeUI::IParameterControllerGenerator* generator, bool fit,
                           bool transparency);
    ~EightPositionsKeyboard() override;

    static EightPositionsKeyboard* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void OnViewAttached() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
    int GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height) override;

    void LoadKeysImages();
    void SetKeyBounds(uint32_t note);
    void UpdateKeysTransform();
    void NoteOnMouse(unsigned note, int velocity);
    void NoteOffMouse();

    void SetBlackKeyHeight(int height);
    const std::map<uint32_t, SKeyPositionsInfos>& GetKeys() const { return mKeys; }
    int GetCurrentKey() const { return mCurrentKey; }
    float GetBlackKeyRatio() const { return mBlackKeyRatio; }
    int GetImageSetWidth() const { return mImageSetWidth; }
    float GetDisplayScale() const { return mDisplayScale; }
    DeclarativeUI::SmartComponent& GetContainer() { return mContainer; }
    bool GetFit() const { return mFit; }

private:
    // Places its keys itself: the relative layout of the children list would
    // undo the positions of the keys' images.
    class KeyContainer : public DeclarativeUI::SmartComponent
    {
    public:
        using SmartComponent::SmartComponent;
        void LayoutChildren() override {}
    };

    void FillMapKeysInfos(const std::string& folder, int nbKeys, int midiFirst, bool located);
    void DetachFromKeys();
    EightPositionsKeyboardKey* Upper(int note) const;
    EightPositionsKeyboardKey* Lower(int note) const;
    int VelocityOf(const EightPositionsKeyboardKey& key, int y) const;

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<uint32_t, SKeyPositionsInfos> mKeys;
    int mCurrentKey = -1;
    bool mFit;
    uint32_t mFirstParamId;
    int mMidiFirst;
    bool mTransparency;
    float mDisplayScale = 1.0f;
    float mScaleKeysPosX;
    int mImageSetWidth = 0;
    KeyContainer mContainer;
    float mBlackKeyRatio = 1.0f;
    bool mBlackKeyRatioKnown = false;
    int mBlackKeyHeight = 0;
    int mLastSwitchX = 0;
    int mLastSwitchY = 0;
};

} // namespace Vantrel::JuceVantrelLib
