/*
 * Keeps a grid of modulation amounts in step with a larger block that has one amount parameter per
 * source and destination pair. Each grid row selects a source, each column a destination, and a
 * cell holds the amount for the pair where they cross. Create derives the parameter ids from XML
 * and the constructor slices them into rows, columns and cells. UpdateViewFromModel then reacts to
 * changes: a cell change recomputes its pair, while a selection change also resets or recomputes
 * the pair that was left. mRowSrc and mColDest remember the last known selections, without which
 * the old pair could not be found.
 */
#include "actions/ModMatrixManager.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kFourRoles =
    "ModMatrixManager must have first-amount, first-gui-src, first-gui-dest and first-gui-amount parameters";

// The decimal integer at the start of the text (0 without one).
int LeadingInteger(const std::string& text)
{
    // Text after the digits is ignored, so "4x" gives 4, and clamping keeps a huge number from
    // wrapping when it is narrowed to int. Text without a number gives 0, which Create then
    // rejects as a row or column count.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

ModMatrixManager* ModMatrixManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const XmlAttribute* rows = GetAttribute("nb-rows", node, style);
    if (rows == nullptr)
    {
        throw CException("ModMatrixManager must have nb-rows attribute", "Create", __LINE__);
    }
    const XmlAttribute* cols = GetAttribute("nb-cols", node, style);
    if (cols == nullptr)
    {
        throw CException("ModMatrixManager must have nb-cols attribute", "Create", __LINE__);
    }
    const int nbRows = LeadingInteger(AttributeText(rows));
    const int nbCols = LeadingInteger(AttributeText(cols));
    // Matched by containment; a later name of a kind replaces an earlier one.
    uint32_t firstAmount = kInvalidParamId;
    uint32_t firstSrc = kInvalidParamId;
    uint32_t firstDest = kInvalidParamId;
    uint32_t firstCell = kInvalidParamId;
    // The order of these tests doesn't matter, because none of the four names contains another;
    // "first-gui-amount" does not include "first-amount".
    for (size_t i = 0; i < parameters.mParamTitles.size() && i < parameters.mParamIds.size(); ++i)
    {
        const std::string& title = parameters.mParamTitles[i];
        const uint32_t id = parameters.mParamIds[i];
        if (title.find("first-amount") != std::string::npos)
        {
            firstAmount = id;
        }
        else if (title.find("first-gui-src") != std::string::npos)
        {
            firstSrc = id;
        }
        else if (title.find("first-gui-dest") != std::string::npos)
        {
            firstDest = id;
        }
        else if (title.find("first-gui-amount") != std::string::npos)
        {
            firstCell = id;
        }
    }
    if (firstAmount == kInvalidParamId || firstSrc == kInvalidParamId || firstDest == kInvalidParamId ||
        firstCell == kInvalidParamId)
    {
        throw CException(kFourRoles, "Create", __LINE__);
    }
    if (nbRows < 1 || nbCols < 1)
    {
        throw CException("ModMatrixManager must have at least 1 row and 1 col", "ModMatrixManager", __LINE__);
    }
    // The order is fixed and the constructor depends on it: the first amount, the row selectors,
    // the column selectors, then the cells row by row. 2 rows and 3 columns give 1 + 2 + 3 + 6 =
    // 12 ids. Within each group the ids must be consecutive, as they are counted up from the first
    // one.
    std::vector<uint32_t> list{firstAmount};
    for (int r = 0; r < nbRows; ++r)
    {
        list.push_back(firstSrc + static_cast<uint32_t>(r));
    }
    for (int c = 0; c < nbCols; ++c)
    {
        list.push_back(firstDest + static_cast<uint32_t>(c));
    }
    for (int r = 0; r < nbRows; ++r)
    {
        for (int c = 0; c < nbCols; ++c)
        {
            list.push_back(firstCell + static_cast<uint32_t>(r * nbCols + c));
        }
    }
    return new ModMatrixManager(name, shared.mParameterControllerGenerator, list, nbRows, nbCols,
                                firstAmount);
}

ModMatrixManager::ModMatrixManager(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<uint32_t>& paramIds, int nbRows, int nbCols,
                                   uint32_t firstAmountId)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr),
      mFirstAmountId(firstAmountId), mNbCols(nbCols), mNbRows(nbRows)
{
    // Checks that the list has exactly the layout built in Create before it is sliced by offsets.
    // The counts are tested first, so the casts to size_t see positive numbers only.
    if (nbRows < 1 || nbCols < 1 ||
        paramIds.size() != 1 + static_cast<size_t>(nbRows) + static_cast<size_t>(nbCols) +
                               static_cast<size_t>(nbRows) * static_cast<size_t>(nbCols))
    {
        throw CException("ModMatrixManager must have at least 1 row and 1 col", "ModMatrixManager", __LINE__);
    }
    const auto rowsEnd = paramIds.begin() + 1 + nbRows;
    const auto colsEnd = rowsEnd + nbCols;
    mRowSrcParamIds.assign(paramIds.begin() + 1, rowsEnd);
    mColDestParamIds.assign(rowsEnd, colsEnd);
    mCellAmountParamIds.assign(colsEnd, paramIds.end());
    for (const uint32_t id : mRowSrcParamIds)
    {
        // Item 0 of a selector means nothing selected, so the remembered value is the item index
        // minus one: -1 for none, 0 for the first source.
        mRowSrc.push_back(SelectionIndex(id) - 1);
    }
    for (const uint32_t id : mColDestParamIds)
    {
        mColDest.push_back(SelectionIndex(id) - 1);
    }
    // Item 0 is not a source, hence the minus one: a selector with 5 items offers 4 sources. The
    // first row and the first column stand for all the others here.
    mNbSrcs = GetParameterController(mRowSrcParamIds.front()).GetNbItems() - 1;
    mNbDests = GetParameterController(mColDestParamIds.front()).GetNbItems() - 1;
}

// Takes zero-based indices and counts through all sources of one destination before the next. With
// 4 sources, source 1 and destination 2 give the first amount id plus 1 + 4 * 2 = 9. Indices out
// of range, including -1 for no selection, give kInvalidId.
uint32_t ModMatrixManager::GetAmountParamId(int src, int dest) const
{
    if (src < 0 || src >= mNbSrcs)
    {
        UILog("param", 4, "ModulationManager: out of range src index.");
        return kInvalidId;
    }
    if (dest < 0 || dest >= mNbDests)
    {
        UILog("param", 4, "ModulationManager: out of range dest index.");
        return kInvalidId;
    }
    return mFirstAmountId + static_cast<uint32_t>(src) +
           static_cast<uint32_t>(mNbSrcs) * static_cast<uint32_t>(dest);
}

uint32_t ModMatrixManager::GetCellParamId(int row, int col) const
{
    if (row < 0 || row >= mNbRows || col < 0 || col >= mNbCols)
    {
        return kInvalidId;
    }
    return mCellAmountParamIds[static_cast<size_t>(row * mNbCols + col)];
}

// Returns the raw item index, where 0 means no selection; a controller that is not valid is
// treated the same way.
int ModMatrixManager::SelectionIndex(uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    return controller.IsValid() ? controller.GetItemIndex() : 0;
}

void ModMatrixManager::WritePair(int src, int dest, float value)
{
    const uint32_t pair = GetAmountParamId(src, dest);
    // A selection beyond the block names no pair.
    if (pair == kInvalidId)
    {
        return;
    }
    // Position 0 of the id list, which Create filled with the first amount, is pointed at this
    // pair before the value is written.
    SetParamIdForIndex(size_t{0}, pair);
    SetValueOf(pair, false, value);
}

void ModMatrixManager::UpdateViewFromModel(uint32_t paramId)
{
    const auto row = std::find(mRowSrcParamIds.begin(), mRowSrcParamIds.end(), paramId);
    if (row != mRowSrcParamIds.end())
    {
        OnLineChanged(true, static_cast<size_t>(row - mRowSrcParamIds.begin()));
        return;
    }
    const auto col = std::find(mColDestParamIds.begin(), mColDestParamIds.end(), paramId);
    if (col != mColDestParamIds.end())
    {
        OnLineChanged(false, static_cast<size_t>(col - mColDestParamIds.begin()));
        return;
    }
    UpdateAmountFromCells(paramId);
}

// Sets a pair's amount to the sum of all cells whose row and column select it, so duplicate
// selections add up. The match uses the remembered selections, which must be up to date before
// this is called. Ids that are not cells are ignored, as are cells whose row or column selects
// nothing.
void ModMatrixManager::UpdateAmountFromCells(uint32_t cellId)
{
    const auto cell = std::find(mCellAmountParamIds.begin(), mCellAmountParamIds.end(), cellId);
    if (cell == mCellAmountParamIds.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(cell - mCellAmountParamIds.begin());
    const size_t r = position / static_cast<size_t>(mNbCols);
    const size_t c = position % static_cast<size_t>(mNbCols);
    const int a = SelectionIndex(mRowSrcParamIds[r]);
    const int b = SelectionIndex(mColDestParamIds[c]);
    if (a == 0 || b == 0)
    {
        return;
    }
    double sum = 0.0;
    for (size_t i = 0; i < mRowSrc.size(); ++i)
    {
        if (mRowSrc[i] + 1 != a)
        {
            continue;
        }
        for (size_t j = 0; j < mColDest.size(); ++j)
        {
            if (mColDest[j] + 1 == b)
            {
                const uint32_t id = mCellAmountParamIds[i * static_cast<size_t>(mNbCols) + j];
                // Values run from 0 to 1 with 0.5 as zero, so they are summed on a scale from -1
                // to 1 and converted back below. Cells at 0.75 and 0.5 add 0.5 and 0, giving 0.75;
                // two cells at 1.0 add up to 2 and are clamped to 1.0.
                sum += 2.0 * static_cast<double>(GetParameterController(id).GetValue()) - 1.0;
            }
        }
    }
    const double amount = std::clamp((sum + 1.0) * 0.5, 0.0, 1.0);
    WritePair(a - 1, b - 1, static_cast<float>(amount));
}

// Handles a new selection in a row or a column with the same code; "cross" runs over the lines of
// the other direction. If rows 0 and 1 both select source 2 and row 0 moves to source 0, source 2
// is recomputed from row 1 alone, and then source 0 takes in row 0.
void ModMatrixManager::OnLineChanged(bool isRow, size_t line)
{
    std::vector<int>& selections = isRow ? mRowSrc : mColDest;
    const std::vector<uint32_t>& lineIds = isRow ? mRowSrcParamIds : mColDestParamIds;
    const std::vector<uint32_t>& crossIds = isRow ? mColDestParamIds : mRowSrcParamIds;
    const auto cols = static_cast<size_t>(mNbCols);
    // Cells are stored row by row, so for a column change the two indices swap roles: with 3
    // columns, column 1 and cross row 2 give 2 * 3 + 1 = 7.
    auto cell = [&](size_t l, size_t cross)
    { return mCellAmountParamIds[isRow ? l * cols + cross : cross * cols + l]; };
    const int k = SelectionIndex(lineIds[line]);
    const int old = selections[line];
    // Must come before the count and the updates below: the changed line no longer counts for its
    // old selection, and UpdateAmountFromCells already finds it under the new one.
    selections[line] = k - 1;
    // The lines still selecting the old source (or destination).
    const auto count = std::count(selections.begin(), selections.end(), old);
    for (size_t cross = 0; cross < crossIds.size(); ++cross)
    {
        const int e = SelectionIndex(crossIds[cross]);
        if (e == 0)
        {
            continue;
        }
        // No line selects the old source or destination any more, so its pairs go back to 0.5, the
        // zero amount. An old value of -1 had no pair to reset.
        if (count == 0 && old != -1)
        {
            if (isRow)
            {
                WritePair(old, e - 1, 0.5f);
            }
            else
            {
                WritePair(e - 1, old, 0.5f);
            }
        }
        if (count > 0)
        {
            for (size_t j = 0; j < selections.size(); ++j)
            {
                if (selections[j] == old)
                {
                    UpdateAmountFromCells(cell(j, cross));
                }
            }
        }
        if (k != 0)
        {
            UpdateAmountFromCells(cell(line, cross));
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
