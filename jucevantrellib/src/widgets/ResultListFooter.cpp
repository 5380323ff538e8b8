/*
 * Draws a result list's footer, a bar near the top edge and the component's text centred over the
 * whole area, once UpdateAfterChildrenLoading has turned the font size into a fraction of the
 * width.
 */
#include "style/AFont.h"
#include "widgets/ResultListHeader.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ResultListFooter* ResultListFooter::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return new ResultListFooter(name, GetResultListInfos(node, name, shared));
}

ResultListFooter::ResultListFooter(const std::string& name, const SResultListInfos& infos)
    : SmartComponent(name), mBarColour(infos.barColor), mFontName(infos.font), mFontSize(infos.fontSize),
      mPadding(infos.paddingX)
{
}

void ResultListFooter::UpdateAfterChildrenLoading()
{
    // A size of 12 at a width of 600 is kept as 0.02, so at 900 the text is 18 high. A width of 0
    // would divide by zero and leaves the size as it was.
    if (getWidth() > 0)
    {
        mFontSize /= static_cast<float>(getWidth());
    }
    mBuilt = true;
}

void ResultListFooter::DrawContent(juce::Graphics& g)
{
    if (!mBuilt)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    const int padding = static_cast<int>(static_cast<float>(w) * mPadding);
    g.fillAll(GetBgColour());
    g.setColour(mBarColour);
    // The integer division puts the bar at 5 for a height of 35 and at 4 for 30.
    g.drawHorizontalLine(h / 7, static_cast<float>(padding), static_cast<float>(w - padding));
    g.setColour(GetTextColour());
    g.setFont(AFont::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(w) * mFontSize));
    g.drawText(juce::String::fromUTF8(GetText().c_str()), 0, 0, w, h, juce::Justification::centred, false);
}

} // namespace Vantrel::JuceVantrelLib
