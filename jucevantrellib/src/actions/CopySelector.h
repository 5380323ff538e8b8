#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class CopyIcon;

// The row of copy icons, one per block: the first click chooses the copy
// source and switches to paste mode, the next the target; "PasteDone" flashes
// the pasted icons and returns to copy mode. Writes the chosen icon into a
// selection parameter and per-icon toggles. A deleted icon is forgotten.
class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static CopySelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, unsigned nbComponents, bool showOnCopy);
    ~CopySelector() override;

    void AddComponent(CopyIcon* icon);
    void SetTexts(const std::string& copy, const std::string& copied, const std::string& paste);
    void SetSelected(unsigned index);
    void UpdateTexts();
    void PasteDone();
    int GetMode() const { return mMode; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(uint32_t paramId) override;

private:
    bool GroupFlag(unsigned index) const;
    void Write(size_t position, float value);

    std::vector<uint32_t> mParamIds;
    unsigned mCurrentIndex = 0;
    int mMode = 0;
    std::vector<CopyIcon*> mComponents;
    std::string mCopyText;
    std::string mCopiedText;
    std::string mPasteText;
    unsigned mNbComponents;
    std::vector<bool> mGroupFlags;
    bool mShowOnCopy;
    boost::signals2::signal<void()> mTrigCopy;
    boost::signals2::signal<void()> mTrigPaste;
};

} // namespace Vantrel::JuceVantrelLib
