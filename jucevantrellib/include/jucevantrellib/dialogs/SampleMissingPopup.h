#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/Samples/ISamplesManager.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The look of the popup's rows, read once from constants of the description.
struct SampleMissingPopupStyle
{
    juce::Colour pathTextColour;
    juce::Colour pathBackground;
    juce::Font pathFont;
    juce::Colour buttonTextColour;
    juce::Colour buttonBackground;
    juce::Colour buttonHoverColour;
    juce::Font buttonFont;
};

// Lists the user samples of the loaded preset that cannot be found, one row
// per sample (its expected path and a "Locate" or "Reimport" button), and
// lets the user point to the file. It listens to the samples managers: it
// opens by itself at the first problem reported while hidden and closes when
// its last row goes. Sizes follow the popup's width.
class SampleMissingPopup : public ATopLevelComponent,
                           public ISamplesManager::IListener,
                           public juce::MessageListener
{
public:
    struct SRow
    {
        uint32_t sampleId = 0;
        std::string path;
    };

    SampleMissingPopup(const std::string& name, const SampleMissingPopupStyle& style);
    ~SampleMissingPopup() override;

    // The "sample-missing-popup" element.
    static SampleMissingPopup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void OnSampleChanged(uint32_t sampleId, uint32_t code, const std::string& path) override;
    void handleMessage(const juce::Message& message) override;

    void AddSamplesManager(ISamplesManager* manager);
    void RemoveSamplesManager(ISamplesManager* manager);
    void Clear();
    void SetCopyNoRelocate(bool on) { mCopyNoRelocate = on; }
    ISamplesManager* FindManagerOf(uint32_t sampleId) const;
    // Asks for the file of that row and hands it to its manager.
    void Locate(uint32_t sampleId, const std::string& path);

    int ExpectedHeight() const;
    const std::vector<SRow>& GetRows() const { return mRows; }
    Button* GetLocateButton(size_t row) const
    {
        return row < mLocateButtons.size() ? mLocateButtons[row].get() : nullptr;
    }
    TextBox* GetPathBox(size_t row) const
    {
        return row < mPathBoxes.size() ? mPathBoxes[row].get() : nullptr;
    }
    Button* GetOkButton() const { return mOkButton; }
    size_t GetManagerCount() const { return mManagers.size(); }

private:
    struct LocateMessage : public juce::Message
    {
        LocateMessage(uint32_t id, std::string path) : mSampleId(id), mPath(std::move(path)) {}
        uint32_t mSampleId;
        std::string mPath;
    };

    struct SRegistration
    {
        ISamplesManager* manager = nullptr;
        std::vector<uint32_t> sampleIds;
    };

    void AddOrUpdateRow(uint32_t sampleId, const std::string& path);
    void RemoveRow(uint32_t sampleId);

    bool mCopyNoRelocate = false;
    std::vector<SRow> mRows;
    std::vector<std::unique_ptr<Button>> mLocateButtons;
    std::vector<std::unique_ptr<TextBox>> mPathBoxes;
    std::vector<SRegistration> mManagers;
    float mTopRatio = 0.0f;
    float mBottomRatio = 0.0f;
    float mRowRatio = 0.0f;
    float mPathFontRatio = 1.0f;
    float mButtonFontRatio = 1.0f;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    Button* mOkButton = nullptr;
    bool mResizing = false;
    SampleMissingPopupStyle mStyle;
    bool mNotified = false;
};

} // namespace Vantrel::JuceVantrelLib
