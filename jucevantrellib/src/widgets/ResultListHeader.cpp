/*
 * Draws a result list's title, subtitle and column headings, and turns clicks on the column
 * buttons into listener calls. UpdateAfterChildrenLoading finds the buttons by name and registers
 * this object with them; their clicks arrive in onSmartComponentClicked, which updates the column
 * and notifies. LayoutChildren computes the column positions that DrawContent reads. Sort flag,
 * chosen entry and title are kept per column in mColumns, while mActiveColumn names the column
 * whose sort button is highlighted.
 */
#include "widgets/ResultListHeader.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "style/AFont.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ResultListHeader* ResultListHeader::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return new ResultListHeader(name, GetResultListInfos(node, name, shared));
}

ResultListHeader::ResultListHeader(const std::string& name, const SResultListInfos& infos)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mTitleColour(infos.titleColor),
      mHeaderColour(infos.headerColor), mBarColour(infos.barColor), mTextActiveColour(infos.textActiveColor),
      mTextGreyColour(infos.textColorGrey), mTitleFontName(infos.fontTitle), mFontName(infos.font),
      mTitleFontSize(infos.fontSizeTitle), mFontSize(infos.fontSize), mPadding(infos.paddingX)
{
    RegisterSlot("SetTitleColor", e_void_string,
                 std::function<void(const std::string&)>(
                     [this](const std::string& text)
                     {
                         mTitleColour = ColourFromHexStringOr(text);
                         repaint();
                     }));
    RegisterSlot("SetTextActiveColor", e_void_string,
                 std::function<void(const std::string&)>(
                     [this](const std::string& text)
                     {
                         mTextActiveColour = ColourFromHexStringOr(text);
                         repaint();
                     }));
}

ResultListHeader::~ResultListHeader()
{
    for (SResultListColumn& column : mColumns)
    {
        for (Button* button : {column.mSortButton, column.mChoiceButton})
        {
            // A column may lack either button. Those present were given this object as listener in
            // UpdateAfterChildrenLoading and must not keep it after its destruction.
            if (button != nullptr)
            {
                button->RemoveListener(this);
            }
        }
    }
}

const char* ResultListHeader::SortArrow(bool flag)
{
    return flag ? "\xEF\x83\x98" : "\xEF\x83\x97";
}

void ResultListHeader::UpdateAfterChildrenLoading()
{
    // Both sizes become fractions of the width, 24 at 800 giving 0.03, and DrawContent multiplies
    // them back. A second run would divide them again.
    if (getWidth() > 0)
    {
        mTitleFontSize /= static_cast<float>(getWidth());
        mFontSize /= static_cast<float>(getWidth());
    }
    const std::string name = getName().toStdString();
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        // The names count from 1: in a header named Files the first column looks for "Files Sort
        // Button 1" and "Files Sel Button 1". A child that is absent or not a Button gives null,
        // and the column does without it.
        const std::string n = std::to_string(i + 1);
        SResultListColumn& column = mColumns[i];
        column.mSortButton = dynamic_cast<Button*>(GetChildByName(name + " Sort Button " + n, true, 1));
        column.mChoiceButton = dynamic_cast<Button*>(GetChildByName(name + " Sel Button " + n, true, 1));
        for (Button* button : {column.mSortButton, column.mChoiceButton})
        {
            if (button != nullptr)
            {
                button->AddListener(this);
            }
        }
    }
    // Comes after the search, because it colours the sort buttons just found. With no columns it
    // returns at once.
    SetActiveColumn(0);
    mBuilt = true;
}

void ResultListHeader::SetActiveColumn(int64_t index)
{
    // An index out of range keeps the active column and the colours as they are.
    if (index < 0 || index >= static_cast<int64_t>(mColumns.size()))
    {
        return;
    }
    mActiveColumn = index;
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        Button* button = mColumns[i].mSortButton;
        if (button == nullptr)
        {
            continue;
        }
        const juce::Colour colour = static_cast<int64_t>(i) == index ? GetTextColour() : mTextGreyColour;
        // The same colour serves the on and off states, so a button's colour tells only whether
        // its column is active.
        button->SetTextColoursOnOff(colour, colour);
        button->repaint();
    }
}

void ResultListHeader::SetColumnChoice(size_t index, int64_t choice)
{
    if (index >= mColumns.size())
    {
        return;
    }
    SResultListColumn& column = mColumns[index];
    // Stored even when it lies outside the choices; the title then keeps its former text.
    // Listeners are not told, unlike for a choice made in the menu.
    column.mChoiceIndex = choice;
    if (choice >= 0 && static_cast<size_t>(choice) < column.mChoices.size())
    {
        column.mTitle = column.mChoices[static_cast<size_t>(choice)];
    }
}

void ResultListHeader::SetColumnSortFlag(size_t index, bool flag)
{
    // A bad index throws std::out_of_range here, whereas SetColumnChoice ignores one.
    SResultListColumn& column = mColumns.at(index);
    column.mSortFlag = flag;
    if (column.mSortButton != nullptr)
    {
        column.mSortButton->SetIconText(SortArrow(flag));
    }
    SetActiveColumn(static_cast<int64_t>(index));
    const int choice = static_cast<int>(column.mChoiceIndex);
    // Listeners are told even when the flag had this value already.
    EachListener([&](IListener& listener)
                 { listener.onColumnSortChanged(static_cast<int>(index), choice, flag); });
}

void ResultListHeader::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        SResultListColumn& column = mColumns[i];
        const int index = static_cast<int>(i);
        if (component != nullptr && component == column.mSortButton)
        {
            // The first click on another column only makes it active and reports the flag it
            // already had; a further click flips it. With column 0 active and column 1 at false,
            // two clicks on column 1 report false, then true.
            if (static_cast<int64_t>(i) == mActiveColumn)
            {
                column.mSortFlag = !column.mSortFlag;
            }
            column.mSortButton->SetIconText(SortArrow(column.mSortFlag));
            // Copied before the calls, so each listener gets the same values even if one of them
            // changes the column.
            const int choice = static_cast<int>(column.mChoiceIndex);
            const bool flag = column.mSortFlag;
            EachListener([&](IListener& listener) { listener.onColumnSortChanged(index, choice, flag); });
            // Runs after the notification, so during the calls mActiveColumn still names the
            // column that was active before the click.
            SetActiveColumn(index);
        }
        else if (component != nullptr && component == column.mChoiceButton)
        {
            juce::PopupMenu menu;
            for (size_t j = 0; j < column.mChoices.size(); ++j)
            {
                // Ids are the entry's index plus 1, because JUCE returns 0 for a dismissed menu.
                // Picking the third entry returns 3 and stores 2; a dismissal changes nothing. The
                // current choice is shown ticked.
                menu.addItem(static_cast<int>(j) + 1, juce::String::fromUTF8(column.mChoices[j].c_str()),
                             true, static_cast<int64_t>(j) == column.mChoiceIndex);
            }
            const auto options = juce::PopupMenu::Options()
                                     .withTargetComponent(column.mChoiceButton)
                                     .withStandardItemHeight(static_cast<int>(mFontSize));
            const int result = IMenuRunner::Get().Show(menu, options);
            if (result > 0)
            {
                column.mChoiceIndex = result - 1;
                if (static_cast<size_t>(result - 1) < column.mChoices.size())
                {
                    column.mTitle = column.mChoices[static_cast<size_t>(result - 1)];
                }
                EachListener([&](IListener& listener) { listener.onColumnChoiceChanged(index, result - 1); });
                repaint();
            }
        }
    }
}

void ResultListHeader::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (SResultListColumn& column : mColumns)
    {
        for (Button* button : {column.mSortButton, column.mChoiceButton})
        {
            if (button != nullptr)
            {
                button->LayoutChildren();
            }
        }
    }
    std::vector<Widgets::ResultListMaths::SColumnGeometry*> columns;
    for (SResultListColumn& column : mColumns)
    {
        columns.push_back(&column);
    }
    // The list lays out its columns with the same function, so headings and cells line up as long
    // as width, padding and column settings agree.
    Widgets::ResultListMaths::LayoutColumns(getWidth(), mPadding, columns);
}

void ResultListHeader::DrawContent(juce::Graphics& g)
{
    // Before the font sizes are fractions, multiplying them by the width would give huge text.
    if (!mBuilt)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    const int padding = static_cast<int>(static_cast<float>(w) * mPadding);
    const int q = h / 4;
    // Headings start one quarter down, or two quarters when there is a title. At a height of 80
    // the title takes 20 to 40 and the headings 40 to 80.
    const int band = mTitle.empty() ? q : 2 * q;
    const int inner = w - 2 * padding;
    g.fillAll(GetBgColour());
    const float titleHeight = static_cast<float>(w) * mTitleFontSize;
    if (!mTitle.empty())
    {
        g.setFont(AFont::GetInstance()->GetFont(mTitleFontName).withHeight(titleHeight));
        g.setColour(mTitleColour);
        g.drawText(juce::String::fromUTF8(mTitle.c_str()), padding, q, inner, band - q,
                   juce::Justification::centredLeft, false);
    }
    if (!mSubtitle.empty())
    {
        // The subtitle shares the title's line and starts at a quarter of the inner width, at 100
        // for an inner width of 400.
        const int t = static_cast<int>(0.25 * inner);
        g.setFont(AFont::GetInstance()->GetFont(mFontName).withHeight(titleHeight));
        g.setColour(mTextActiveColour);
        g.drawText(juce::String::fromUTF8(mSubtitle.c_str()), t, q, inner - t, band - q,
                   juce::Justification::centredLeft, false);
    }
    g.setFont(AFont::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(w) * mFontSize));
    g.setColour(mHeaderColour);
    for (const SResultListColumn& column : mColumns)
    {
        // The positions come from LayoutChildren, which must have run since the last change of
        // width.
        g.drawText(juce::String::fromUTF8(column.mTitle.c_str()), column.mTextX, band, column.mTextWidth,
                   h - band, juce::Justification(column.mJustification), false);
    }
    g.setColour(GetBgColour());
    // Starts at 1, as the first column needs no divider on its left. In the background colour and
    // drawn after the headings, the lines cut a gap between neighbours.
    for (size_t i = 1; i < mColumns.size(); ++i)
    {
        g.drawVerticalLine(mColumns[i].mX, static_cast<float>(band), static_cast<float>(h));
    }
    g.setColour(mBarColour);
    // The distance from the bottom grows with the scale: 4 pixels at 1, 8 at 2.
    const int barY = static_cast<int>(static_cast<float>(h) - 4.0f * GetScale());
    g.drawHorizontalLine(barY, static_cast<float>(padding), static_cast<float>(w - padding));
    g.drawHorizontalLine(h, static_cast<float>(padding), static_cast<float>(w - padding));
}

} // namespace Vantrel::JuceVantrelLib
