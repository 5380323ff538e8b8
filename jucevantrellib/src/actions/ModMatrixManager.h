#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Writes the modulation amount block (pair (s, d) at first-amount + s +
// N_src x d) from a matrix view: rows select sources, columns destinations,
// and a pair's amount is the bipolar sum of the cells whose row and column
// select it. It reacts to its row, column and cell parameters only; nothing
// is written at construction. Message thread only.
class ModMatrixManager : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::IViewControlled
{
public:
    static ModMatrixManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    // The list: first-amount, the rows' parameters, the columns', then the
    // cells row by row. Throws CException for fewer than one row or column.
    ModMatrixManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds, int nbRows, int nbCols, uint32_t firstAmountId);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(uint32_t paramId) override;

    int GetRowSrc(int row) const { return mRowSrc.at(static_cast<size_t>(row)); }
    int GetColDest(int col) const { return mColDest.at(static_cast<size_t>(col)); }
    // kInvalidId (logged) for an index out of range.
    uint32_t GetAmountParamId(int src, int dest) const;
    uint32_t GetCellParamId(int row, int col) const;
    int GetNbSrcs() const { return mNbSrcs; }
    int GetNbDests() const { return mNbDests; }

private:
    int SelectionIndex(uint32_t paramId);
    void WritePair(int src, int dest, float value);
    void UpdateAmountFromCells(uint32_t cellId);
    // A row's source or a column's destination changed: the old selection's
    // pairs go back to neutral or are summed again from the lines still
    // selecting it, then the new selection's pairs are summed.
    void OnLineChanged(bool isRow, size_t line);

    std::vector<int> mRowSrc;
    std::vector<int> mColDest;
    uint32_t mFirstAmountId = kInvalidId;
    std::vector<uint32_t> mRowSrcParamIds;
    std::vector<uint32_t> mColDestParamIds;
    std::vector<uint32_t> mCellAmountParamIds;
    int mNbCols = 0;
    int mNbRows = 0;
    int mNbSrcs = 0;
    int mNbDests = 0;
};

} // namespace Vantrel::JuceVantrelLib
