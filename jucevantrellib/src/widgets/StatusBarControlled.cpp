/*
 * Drives the status bar from parameters: the first id is the progress, and a second one, used only
 * when there are exactly two, carries the status text. The constructor refuses parameters of the
 * wrong kind. UpdateViewFromModel copies the progress into mShownValue, which the toolkit bar
 * reads by reference, so a new bar is needed only for a new text or at progress 0.
 */
#include "widgets/StatusBarControlled.h"

#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

StatusBarControlled::StatusBarControlled(const std::string& name, IParameterControllerGenerator* generator,
                                         const std::vector<uint32_t>& paramIds)
    : StatusBar(name), IViewControlled(generator, paramIds, this)
{
    // The list must not be empty, as front() would be undefined; StatusBar::Create passes at least
    // one id.
    mProgressParamId = paramIds.front();
    if (GetParameterController(mProgressParamId).IsDataParameter())
    {
        throw CException("StatusBar first param should be a float (Progress)", "StatusBarControlled",
                         __LINE__);
    }
    if (paramIds.size() == 2)
    {
        mStatusParamId = paramIds[1];
        if (!GetParameterController(mStatusParamId).IsDataParameter())
        {
            throw CException("StatusBar first param should be data (Status)", "StatusBarControlled",
                             __LINE__);
        }
    }
}

StatusBarControlled::~StatusBarControlled() = default;

void StatusBarControlled::UpdateViewFromModel(uint32_t paramId)
{
    IParameterController& progress = GetParameterController(mProgressParamId);
    if (!progress.IsValid())
    {
        return;
    }
    mShownValue = static_cast<double>(progress.GetValue());
    std::string status;
    if (mStatusParamId != kInvalidId)
    {
        // Bytes from the engine: valid UTF-8, within the block, at most 1024 bytes.
        const SDataBlock block = GetParameterController(mStatusParamId).GetData();
        status = Widgets::MakeDisplayText(std::string_view(static_cast<const char*>(block.mData),
                                                           block.mData != nullptr ? block.mSize : 0));
    }
    // A changed, non-empty status goes first: arriving at progress 1.0, it shows its text and
    // starts no hide timer.
    if (paramId == mStatusParamId && mStatusParamId != kInvalidId && !status.empty())
    {
        ShowValue(&mShownValue, false, status);
    }
    else if (mShownValue == 0.0)
    {
        ShowValue(&mShownValue, true, std::string());
    }
    else if (mShownValue == 1.0)
    {
        repaint();
        startTimer(kHideTimer, 1000);
    }
    // At a value in between, such as 0.4, no bar is created; one already shown follows mShownValue
    // and is just repainted.
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
