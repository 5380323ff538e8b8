/*
 * Declares a titled window that is built from one bundle of attributes. ReadAttributes fills the
 * bundle, the constructor copies what drawing needs, and UpdateAfterChildrenLoading must run
 * before the title band has a height.
 */
#pragma once

#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/Button.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A top-level panel with a title band: the title and a close button at its
// right end.
class AWindow : public ATopLevelComponent
{
public:
    // The initial values are the defaults for attributes that neither the element nor its style
    // gives.
    struct AWindowAttributes
    {
        AWindowAttributes();

        bool mCloseOnClick = false;
        bool mCloseOnEscape = false;
        bool mDarkeningParent = false;
        bool mResizeOnNewResOnly = false;
        bool mCenterOnOpening = true;
        std::string mTitle;
        int mTitleHeight = 26;
        bool mShowCloseButton = true;
        juce::Colour mTitleBgColour;
        juce::Colour mTitleTextColour;
        juce::Colour mCloseButtonHoverColour{0x00FFFFFFu};
        juce::Colour mTitleSeparatorColour;
        // Any negative value centres the title.
        float mTitleTextX = -1.0f;
        int mCloseButtonSize = 0;
        std::string mCloseButtonImage;
    };

    AWindow(const std::string& name, const AWindowAttributes& attributes);
    ~AWindow() override;

    // "window".
    static AWindow* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared);
    // Static and separate from Create, so the bundle can be filled without building a window.
    static void ReadAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, AWindowAttributes& attributes);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    Button* GetCloseButton() const { return mCloseButton; }
    const std::string& GetTitle() const { return mTitle; }
    float GetTitleHeightRatio() const { return mTitleHeightRatio; }
    // The title's left edge as drawn (-1: centred).
    int GetTitleTextX() const;

private:
    std::string mTitle;
    int mTitleHeight;
    // Title height divided by window height; it stays 0 until UpdateAfterChildrenLoading, and at 0
    // the band is not drawn.
    float mTitleHeightRatio = 0.0f;
    bool mShowCloseButton;
    // Owned by this window until AddChild passes it to the children list; the destructor checks
    // which of the two holds.
    Button* mCloseButton = nullptr;
    float mTitleTextX;
    juce::Colour mTitleBgColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleSeparatorColour;
};

} // namespace Vantrel::JuceVantrelLib
