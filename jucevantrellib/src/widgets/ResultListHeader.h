#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/ResultListInfos.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The band above a result list: title, subtitle, column titles and per
// column a sort arrow and a menu of what the column shows. It only reports
// the user's choices; sorting is the owner's. Its columns line up with the
// list's when both have the same width and padding.
class ResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void onColumnChoiceChanged(int column, int choiceIndex) = 0;
        virtual void onColumnSortChanged(int column, int choiceIndex, bool sortFlag) = 0;
    };

    static ResultListHeader* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    ResultListHeader(const std::string& name, const SResultListInfos& infos);
    ~ResultListHeader() override;

    void SetActiveColumn(int64_t index);
    int64_t GetActiveColumn() const { return mActiveColumn; }
    void SetColumnChoice(size_t index, int64_t choice);
    // index must name a column.
    void SetColumnSortFlag(size_t index, bool flag);

    // The caret glyphs of the icon font.
    static const char* SortArrow(bool flag);

    std::set<IListener*> mListeners;
    std::string mTitle = "RESULTS";
    std::string mSubtitle;
    std::vector<SResultListColumn> mColumns;

    // The subtitle (the owner's count of results): the text the header shows.
    std::string GetText() const override { return mSubtitle; }

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

private:
    template <typename F> void EachListener(F&& f)
    {
        const std::set<IListener*> copy = mListeners;
        for (IListener* listener : copy)
        {
            if (mListeners.count(listener) != 0)
            {
                f(*listener);
            }
        }
    }

protected:
    bool mBuilt = false;
    juce::Colour mTitleColour, mHeaderColour, mBarColour, mTextActiveColour, mTextGreyColour;
    std::string mTitleFontName, mFontName;
    float mTitleFontSize = 0.0f, mFontSize = 0.0f, mPadding = 0.0f;
    int64_t mActiveColumn = 0;
};

// A band under a result list: a bar line and a centred text.
class ResultListFooter : public DeclarativeUI::SmartComponent
{
public:
    static ResultListFooter* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    ResultListFooter(const std::string& name, const SResultListInfos& infos);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;

private:
    bool mBuilt = false;
    juce::Colour mBarColour;
    std::string mFontName;
    float mFontSize = 0.0f;
    float mPadding = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib
