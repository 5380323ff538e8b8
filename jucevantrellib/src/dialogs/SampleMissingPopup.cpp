/*
 * Lists samples that are reported as missing and lets the user pick a file for each. Reports from
 * the registered managers arrive in OnSampleChanged, which adds or removes rows and opens or
 * closes the popup. A click on a row's button posts a message that leads to Locate, where the
 * chosen file goes to the manager owning the sample and the outcome returns to OnSampleChanged.
 * mRows, mLocateButtons and mPathBoxes are parallel: index k means the same row in each, so they
 * must grow and shrink together.
 */
#include "jucevantrellib/dialogs/SampleMissingPopup.h"

#include "dialogs/SampleFileCopy.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kUnit = "jucevantrellib/src/dialogs/SampleMissingPopup";

// Cuts towards zero, so a part is never laid out larger than its share of the width.
int Trunc(float value)
{
    return static_cast<int>(value);
}

} // namespace

SampleMissingPopup::SampleMissingPopup(const std::string& name, const SampleMissingPopupStyle& style)
    : ATopLevelComponent(name, false, false, true, false, true), mStyle(style)
{
}

// Registered managers are called here, so each must outlive the popup or be taken out with
// RemoveSamplesManager first.
SampleMissingPopup::~SampleMissingPopup()
{
    for (SRegistration& registration : mManagers)
    {
        registration.manager->RemoveListener(this);
    }
    for (auto& button : mLocateButtons)
    {
        button->RemoveListener(this);
    }
}

SampleMissingPopup* SampleMissingPopup::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const std::string title =
        DeclarativeUI::GetStringAttribute("title", node, style, std::string(), shared.mStringConstants);
    // The title acts as a fixed marker: any other text, or none, stops the creation with an
    // exception.
    if (title != "SampleMissingPopup")
    {
        throw CException("sample-missing-popup must have title=\"SampleMissingPopup\".", kUnit, __LINE__);
    }
    SampleMissingPopupStyle look;
    look.pathTextColour = GetColourFromString(shared, "BROWSER_GLOB_COLOR_1");
    look.buttonTextColour = look.pathTextColour;
    look.pathBackground = GetColourFromString(shared, "BROWSER_INFOS_CONTAINER_BG_COLOR");
    look.buttonBackground = look.pathBackground;
    look.buttonHoverColour = GetColourFromString(shared, "BROWSER_INFOS_CONTAINER_BG_2");
    const juce::Font font =
        AFont::GetInstance()->GetFont(DeclarativeUI::GetConstStringAlias(shared, "BROWSER_FONT"));
    look.pathFont = font.withHeight(DeclarativeUI::GetConstFloatAlias(shared, "BROWSER_INFO_FONTSIZE_TEXT"));
    look.buttonFont = font.withHeight(DeclarativeUI::GetConstFloatAlias(shared, "BROWSER_FONTSIZE_TITLE_2"));
    auto popup = std::make_unique<SampleMissingPopup>(name, look);
    popup->mCopyNoRelocate =
        DeclarativeUI::GetBoolAttribute("copy-no-relocate", node, style, false, shared.mNumericConstants);
    // The unique_ptr frees the popup if reading the attribute throws; from here on the caller
    // holds it.
    return popup.release();
}

// Finds the parts supplied by the child components and records all sizes as fractions of the
// loaded width, so that the popup scales with its width later. The children must exist by now: a
// missing part raises an exception.
void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    InsertTransparentPanel();
    mTop = GetChildByName("SampleMissingPopup Top", true);
    mBottom = GetChildByName("SampleMissingPopup Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
    {
        throw CException("Missing mandatory Top and/or Bottom part in SampleMissingPopup", kUnit, __LINE__);
    }
    // At least 1, as the width is used as a divisor.
    const float w = static_cast<float>(std::max(1, getWidth()));
    mTopRatio = static_cast<float>(mTop->getHeight()) / w;
    mBottomRatio = static_cast<float>(mBottom->getHeight()) / w;
    // A child with this name that is not a Button gives null and is treated as missing.
    mOkButton = dynamic_cast<Button*>(GetChildByName("SampleMissingPopup Ok Button", true));
    if (mOkButton == nullptr)
    {
        throw CException("Missing mandatory Ok Button in SampleMissingPopup", kUnit, __LINE__);
    }
    mOkButton->AddListener(this);
    // A row is 100 pixels high at the loaded width. Loaded at 800, the ratio is 0.125, and at a
    // width of 400 a row takes 50.
    mRowRatio = 100.0f / w;
    mPathFontRatio = mStyle.pathFont.getHeight() / w;
    mButtonFontRatio = mStyle.buttonFont.getHeight() / w;
    LayoutChildren();
}

// The height follows from the width and the number of rows. Loaded at 800 with a top of 100 and a
// bottom of 50, three rows give 100 + 50 + 300 = 450.
int SampleMissingPopup::ExpectedHeight() const
{
    const float w = static_cast<float>(getWidth());
    return Trunc(mTopRatio * w) + Trunc(mBottomRatio * w) +
           Trunc(w * (static_cast<float>(mRows.size()) * mRowRatio));
}

// Corrects the height first and then places top, rows and bottom. Until the top and bottom parts
// are known there is nothing to place, so it returns early.
void SampleMissingPopup::LayoutChildren()
{
    ATopLevelComponent::LayoutChildren();
    if (mResizing || mTop == nullptr || mBottom == nullptr)
    {
        return;
    }
    if (getHeight() != ExpectedHeight())
    {
        // setSize can lead back into this method; the flag makes the inner call return, and the
        // outer one finishes the layout at the new height.
        mResizing = true;
        setSize(getWidth(), ExpectedHeight());
        mResizing = false;
    }
    const int w = getWidth();
    const float wf = static_cast<float>(w);
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), Trunc(wf * mTopRatio));
    const int b = Trunc(wf * mBottomRatio);
    mBottom->setBounds(mBottom->getX(), getHeight() - b, mBottom->getWidth(), b);
    // At a width of 800 the pitch is 100, the gap 10 and the row height 80. The box starts at 26
    // and is 533 wide, so the button starts at 585 and is 189 wide.
    const int pitch = Trunc(mRowRatio * wf);
    const int offset = pitch / 10;
    const int rowHeight = pitch - 2 * offset;
    const int margin = w / 30;
    for (size_t k = 0; k < mRows.size(); ++k)
    {
        const int y = mTop->getY() + mTop->getHeight() + offset + static_cast<int>(k) * pitch;
        TextBox& box = *mPathBoxes[k];
        box.setBounds(margin, y, 2 * w / 3, rowHeight);
        const int x = box.getX() + box.getWidth() + margin;
        mLocateButtons[k]->setBounds(x, y, (w - margin) - x, rowHeight);
    }
    // Scaled from the stored ratio and not from the current font, so repeated resizing does not
    // add up rounding errors. AddOrUpdateRow uses these fonts for new rows.
    mStyle.pathFont = mStyle.pathFont.withHeight(mPathFontRatio * wf);
    mStyle.buttonFont = mStyle.buttonFont.withHeight(mButtonFontRatio * wf);
}

void SampleMissingPopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // mOkButton is null until the children are loaded, so a null component must not be allowed to
    // match it.
    if (component != nullptr && component == mOkButton)
    {
        CloseComponent({});
        return;
    }
    for (size_t k = 0; k < mLocateButtons.size(); ++k)
    {
        if (mLocateButtons[k].get() == component)
        {
            // Posted instead of handled at once, because Locate can remove this row and destroy
            // the button whose click is still being processed. The message carries the sample id,
            // as row indices may shift before it arrives.
            postMessage(new LocateMessage(mRows[k].sampleId, mRows[k].path));
            return;
        }
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

// Codes 0 and 9 take the sample off the list; any other code puts it on or updates its path. The
// popup closes with its last row and opens with the first.
void SampleMissingPopup::OnSampleChanged(uint32_t sampleId, uint32_t code, const std::string& path)
{
    // Tells Locate that a report came in while it was calling the manager.
    mNotified = true;
    if (code == 0 || code == 9)
    {
        RemoveRow(sampleId);
        if (mRows.empty() && isVisible())
        {
            CloseComponent({});
        }
        return;
    }
    AddOrUpdateRow(sampleId, path);
    if (!isVisible())
    {
        OpenComponent({});
    }
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
    {
        Locate(locate->mSampleId, locate->mPath);
    }
}

void SampleMissingPopup::AddSamplesManager(ISamplesManager* manager)
{
    // A second registration would list the manager twice, so it is ignored, like null.
    if (manager == nullptr ||
        std::any_of(mManagers.begin(), mManagers.end(),
                    [manager](const SRegistration& registration) { return registration.manager == manager; }))
    {
        return;
    }
    // The ids are read once, here; FindManagerOf and RemoveSamplesManager work from this list. The
    // entry exists before AddListener, so a report arriving during that call would already find
    // its manager.
    mManagers.push_back({manager, manager->GetSampleParamIds()});
    manager->AddListener(this);
}

void SampleMissingPopup::RemoveSamplesManager(ISamplesManager* manager)
{
    const auto found = std::find_if(mManagers.begin(), mManagers.end(),
                                    [manager](const SRegistration& registration)
                                    { return registration.manager == manager; });
    if (found == mManagers.end())
    {
        return;
    }
    manager->RemoveListener(this);
    // Takes away the rows of this manager's samples, since FindManagerOf could no longer resolve
    // them. Ids without a row are skipped by RemoveRow.
    for (uint32_t id : found->sampleIds)
    {
        RemoveRow(id);
    }
    mManagers.erase(std::find_if(mManagers.begin(), mManagers.end(),
                                 [manager](const SRegistration& registration)
                                 { return registration.manager == manager; }));
}

// Empties the list but leaves the managers registered, so later reports can fill it again.
void SampleMissingPopup::Clear()
{
    for (auto& button : mLocateButtons)
    {
        button->RemoveListener(this);
    }
    mLocateButtons.clear();
    mPathBoxes.clear();
    mRows.clear();
    setSize(getWidth(), ExpectedHeight());
}

ISamplesManager* SampleMissingPopup::FindManagerOf(uint32_t sampleId) const
{
    for (const SRegistration& registration : mManagers)
    {
        if (std::find(registration.sampleIds.begin(), registration.sampleIds.end(), sampleId) !=
            registration.sampleIds.end())
        {
            return registration.manager;
        }
    }
    return nullptr;
}

// Keeps one row per sample id: a repeated report only changes the path. Two samples with the same
// path still get a row each.
void SampleMissingPopup::AddOrUpdateRow(uint32_t sampleId, const std::string& path)
{
    for (size_t k = 0; k < mRows.size(); ++k)
    {
        if (mRows[k].sampleId == sampleId)
        {
            mRows[k].path = path;
            mPathBoxes[k]->SetText(path);
            return;
        }
    }
    mRows.push_back({sampleId, path});
    auto button = std::make_unique<Button>("");
    TextBox::STextBoxAttribute editable;
    editable.mEditable = true;
    auto box = std::make_unique<TextBox>("", editable);
    button->SetText(mCopyNoRelocate ? "Reimport" : "Locate");
    box->SetText(path);
    box->SetEditable(true);
    box->SetTextColor(mStyle.pathTextColour);
    box->SetBgColour(mStyle.pathBackground);
    box->SetFont(mStyle.pathFont);
    box->setInterceptsMouseClicks(true, true);
    box->SetTextJustification(juce::Justification::centredLeft);
    button->SetTextColor(mStyle.buttonTextColour);
    button->SetBgColour(mStyle.buttonBackground);
    button->SetHoverColour(mStyle.buttonHoverColour);
    // Repainting on mouse movement is only needed when there is a visible hover colour to draw.
    button->setRepaintsOnMouseActivity(!mStyle.buttonHoverColour.isTransparent());
    button->SetFont(mStyle.buttonFont);
    button->AddListener(this);
    addAndMakeVisible(*button);
    addAndMakeVisible(*box);
    mLocateButtons.push_back(std::move(button));
    mPathBoxes.push_back(std::move(box));
    // The size changes only after all three lists have grown, because LayoutChildren indexes the
    // boxes and buttons by the row count.
    setSize(getWidth(), ExpectedHeight());
    LayoutChildren();
}

void SampleMissingPopup::RemoveRow(uint32_t sampleId)
{
    for (size_t k = 0; k < mRows.size(); ++k)
    {
        if (mRows[k].sampleId != sampleId)
        {
            continue;
        }
        // The same index is erased from all three lists before the layout runs again. Returning
        // after the first match is enough, as sample ids are unique here.
        mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(k));
        mLocateButtons[k]->RemoveListener(this);
        mLocateButtons.erase(mLocateButtons.begin() + static_cast<std::ptrdiff_t>(k));
        mPathBoxes.erase(mPathBoxes.begin() + static_cast<std::ptrdiff_t>(k));
        setSize(getWidth(), ExpectedHeight());
        LayoutChildren();
        return;
    }
}

// Asks for a file, optionally copies it to the expected folder, and hands it to the sample's
// manager. Without a manager, or when the picker is cancelled, the row stays as it is.
void SampleMissingPopup::Locate(uint32_t sampleId, const std::string& path)
{
    ISamplesManager* manager = FindManagerOf(sampleId);
    if (manager == nullptr)
    {
        return;
    }
    std::string pattern;
    for (const std::string& extension : manager->GetExtensions())
    {
        // Extensions ".wav" and ".aif" give "*.wav;*.aif".
        pattern += (pattern.empty() ? "*" : ";*") + extension;
    }
    const std::string fileName = std::filesystem::path(path).filename().string();
    const std::optional<std::string> chosen =
        DeclarativeUI::IFilePicker::Get().BrowseToOpen("Locate Sample " + fileName, path, pattern);
    if (!chosen)
    {
        return;
    }
    std::string newPath = *chosen;
    if (mCopyNoRelocate)
    {
        std::string error;
        const std::string placed =
            CopySampleIntoExpectedFolder(*chosen, path, manager->GetSamplesRootFolder(), error);
        // A failed copy is not fatal: it is logged and the sample is loaded from where the user
        // found it.
        if (placed.empty())
        {
            DeclarativeUI::UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "Sample not copied (", error,
                                 "), using the chosen file ", *chosen);
        }
        else
        {
            newPath = placed;
        }
    }
    // Cleared right before the call, so that afterwards it shows whether the manager reported
    // during it. If not, the returned code is applied here; otherwise the row would keep its old
    // state.
    mNotified = false;
    const uint32_t code = manager->SetSampleFromFile(newPath, sampleId, true);
    if (!mNotified)
    {
        OnSampleChanged(sampleId, code, newPath);
    }
}

} // namespace Vantrel::JuceVantrelLib
