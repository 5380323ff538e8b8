#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

struct MatrixLineAttributes
{
    std::string mOnImage;
    std::string mOffImage;
    int mMask = 0;
    int mColumnCount = 24;
    bool mMouseToParent = true;
};

// "matrixline": one row of a switch matrix. The bound parameter's value is
// a bit field (bit i: column i on); the mask says which columns exist; a
// click flips the bit of the cell under the pointer. Cells are squares of
// the row's height drawn with "img-on" or "img-off".
class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    MatrixLine(const std::string& name, const MatrixLineAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    // Throws CException for an image that cannot be loaded and for fewer
    // than two columns.
    static MatrixLine* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool IsHovered() const override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void DrawCell(juce::Graphics& g, int x, bool on);
    int GetMask() const { return mMask; }
    int GetColumnCount() const { return mColumnCount; }
    float GetColumnSpacing() const { return mColumnSpacing; }

private:
    int mCurrentBits = 0;
    uint32_t mParamId;
    int mMask = 0;
    int mColumnCount = 24;
    float mColumnSpacing = 0.0f;
    int mCellSize = 0;
    int mHalfCellSize = 0;
    bool mMouseToParent = true;
};

struct MatrixHighlightAttributes
{
    int mColumnCount = 0;
    juce::Colour mColour{0x00000000u};
    juce::Colour mHighlightColour{0x00000000u};
};

// "matrixhighlight": the frame of a switch matrix, whose children are the
// rows. It draws a grid through the cell centres and, while the pointer is
// over the matrix, thicker lines through the column and row under it.
class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, const MatrixHighlightAttributes& attributes);
    // Throws CException for fewer than two columns.
    static MatrixHighlight* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    void onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;

    int GetHighlightedColumn() const { return mHighlightedColumn; }
    int GetHighlightedRowY() const { return mHighlightedRowY; }
    bool IsMouseOver() const { return mMouseOver; }
    const std::vector<int>& GetColumnX() const { return mColumnX; }

private:
    int mColumnCount = 0;
    int mRowCount = 0;
    int mHighlightedColumn = 0;
    int mHoveredColumn = 0;
    int mHighlightedRowY = 0;
    int mHoveredRowY = 0;
    bool mMouseOver = false;
    float mColumnSpacing = 0.0f;
    int mRowHeight = 0;
    int mOriginX = 0;
    int mHalfRowHeight = 0;
    std::vector<int> mColumnX;
    std::vector<int> mRowY;
    juce::Colour mColour;
    juce::Colour mHighlightColour;
};

// A scrolling view (a viewport named "Viewport") showing one of its own
// children, the attached component, which it can keep sized to the area
// that component's visible children cover. Built only through Create; no
// element keyword makes one.
class InstrumentViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    InstrumentViewer(const std::string& name, const std::string& attachedName, bool fit);
    ~InstrumentViewer() override;
    // Reads "attached_comp" and "fit-instrument"; throws for a
    // "fit-instrument" other than "0" or "1".
    static InstrumentViewer* Create(const DeclarativeUI::XmlNode* node, const std::string& name);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentResized(SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;

    // Sizes the attached component to the right and bottom edges of its
    // children that are visible or are the one given.
    void FitAttached(SmartComponent* component);

    juce::Viewport& GetViewport() { return *mViewport; }
    SmartComponent* GetAttached() const { return mAttached; }

private:
    std::unique_ptr<juce::Viewport> mViewport;
    std::string mAttachedName;
    SmartComponent* mAttached = nullptr;
    bool mFit = true;
};

} // namespace Vantrel::JuceVantrelLib
