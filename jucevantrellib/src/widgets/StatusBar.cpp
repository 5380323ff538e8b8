/*
 * Builds the status bar element and shows progress in a juce::ProgressBar that exists only while
 * there is something to show. Create picks a plain bar, or one bound to parameters when the
 * element names some. The toolkit bar keeps a reference to the caller's double, so that double
 * must stay alive until the next ShowValue, Hide or destruction removes the bar.
 */
#include "widgets/StatusBar.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/StatusBarControlled.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

IStatusBar* StatusBar::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.empty() && parameters.mParamId == kInvalidParamId)
    {
        return new StatusBar(name);
    }
    // "param" first, then the listed parameters.
    std::vector<uint32_t> ids = parameters.mParamIds;
    if (parameters.mParamId != kInvalidParamId &&
        std::find(ids.begin(), ids.end(), parameters.mParamId) == ids.end())
    {
        // With "param" 7 and the list 9, 12 the ids become 7, 9, 12. With the list 9, 7 nothing is
        // inserted and 9 stays first, which makes 9 the progress parameter.
        ids.insert(ids.begin(), parameters.mParamId);
    }
    auto bar = std::make_unique<StatusBarControlled>(name, shared.mParameterControllerGenerator, ids);
    // The bar binds its ids itself (the progress parameter first).
    SetViewControlledAttributes(node, name, shared, parameters, *bar, false);
    RegisterParamTooltip(bar.get(), bar.get(), shared.mParamTooltipManager, parameters);
    return bar.release();
}

StatusBar::~StatusBar()
{
    RemoveProgressBar();
}

void StatusBar::RemoveProgressBar()
{
    if (mProgressBar != nullptr)
    {
        removeChildComponent(mProgressBar.get());
        mProgressBar.reset();
    }
}

void StatusBar::ShowValue(const double* value, bool showPercentage, const std::string& text)
{
    if (mProgressBar != nullptr)
    {
        // A hide timer still pending from the previous bar must not run on against the new one.
        stopTimer(kHideTimer);
        RemoveProgressBar();
    }
    mStatusText = text;
    // The toolkit bar follows later changes of the double by itself.
    mProgressBar = std::make_unique<juce::ProgressBar>(*const_cast<double*>(value));
    if (!showPercentage)
    {
        // A text set here replaces the percentage that the toolkit bar draws by default.
        mProgressBar->setTextToDisplay(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    }
    mProgressBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    addAndMakeVisible(*mProgressBar);
}

void StatusBar::Hide()
{
    stopTimer(kHideTimer);
    RemoveProgressBar();
}

} // namespace Vantrel::JuceVantrelLib
