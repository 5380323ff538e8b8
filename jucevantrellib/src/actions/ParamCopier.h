#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A clipboard over S repeated blocks of n parameters, with one selector per
// block and one target-index parameter: copies the selected blocks' values
// (or data blocks, or defaults) and pastes them by index or into the selected
// blocks. The clipboard is allocated once; copying never allocates.
class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    static constexpr size_t kEntryBytes = 5120;
    static constexpr size_t kMaxCopiedBytes = 1280;
    // S x n at most: the clipboard stays below 20 MB.
    static constexpr int kMaxEntries = 4096;

    struct DataEntry
    {
        std::unique_ptr<std::array<uint8_t, kEntryBytes>> buffer;
        int size = 0;
    };

    static ParamCopier* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);
    // The expanded list: the selectors, S blocks of n ids from first with jump
    // ids between blocks, the target index.
    static std::vector<uint32_t> ExpandParamIds(const std::vector<uint32_t>& list, int selectors, int jump);

    ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<uint32_t>& paramIds, int selectorsCount, int paramsPerBlock, bool isData,
                bool reset, bool pasteInSelected, bool notEmpty);

    void Copy();
    void Paste();
    bool CopyAtIndex(int index, bool emitVoid);
    void PasteAtIndex(int target, bool emitVoid);
    int GetCount() const { return mCount; }
    const std::vector<uint32_t>& GetParamIds() const { return mParamIds; }

    void UpdateViewFromModel(uint32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    IParameterController* ControllerAt(size_t position);

    bool mIsData;
    bool mReset;
    int mSelectorsCount;
    int mParamsPerBlock;
    std::vector<uint32_t> mParamIds;
    std::vector<float> mValues;
    std::vector<DataEntry> mDataEntries;
    int mCount = 0;
    bool mPasteInSelected;
    bool mNotEmpty;
    boost::signals2::signal<void(int)> mCopySignal;
    boost::signals2::signal<void(int)> mPasteSignal;
    boost::signals2::signal<void()> mCopySignalVoid;
    boost::signals2::signal<void()> mPasteSignalVoid;
};

} // namespace Vantrel::JuceVantrelLib
