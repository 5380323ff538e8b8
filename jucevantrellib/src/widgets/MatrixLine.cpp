/*
 * Turns XML nodes into a switch matrix backed by bit-field parameters, and wraps a child component
 * in a scrolling viewport. A row reads its parameter whenever it paints or is clicked, so the
 * controller holds the state and a model change only has to request a repaint. Rows pass pointer
 * events to a parent that listens, and the matrix frame uses them to choose which column and row
 * to emphasise. Geometry is computed in the layout methods and reused by drawing and hit testing,
 * so layout must run first. Parent and child links are made after loading, once the component tree
 * exists.
 */
#include "widgets/MatrixLine.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "WidgetModels/MatrixMaths.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "MatrixLine";

// Two is the minimum because the frame's layout divides by the column count minus one. Text that
// std::atoi cannot read gives 0 and is rejected here too.
void RequireColumns(int count, const std::string& name, const char* attribute)
{
    if (count < 2)
    {
        throw CException(name + ": " + attribute + " must be at least 2", kUnit, __LINE__);
    }
}

} // namespace

MatrixLine::MatrixLine(const std::string& name, const MatrixLineAttributes& attributes,
                       IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId),
      mMask(attributes.mMask), mColumnCount(attributes.mColumnCount),
      mMouseToParent(attributes.mMouseToParent)
{
    mCurrentBits = static_cast<int>(GetParameterController(paramId).GetValue());
}

// The two image names, the mask and the mouse flag are looked up with both the node and its
// predefined style, but "nb-column" is read from the node alone, so a style cannot supply it.
MatrixLine* MatrixLine::Create(const XmlNode* node, const std::string& name, IMidiAssignmentManager* midi,
                               SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto text = [&](const char* attribute)
    { return GetStringAttribute(attribute, node, style, std::string(), shared.mStringConstants); };
    MatrixLineAttributes attributes;
    // The prefix sets both image names first, and "img-on" or "img-off" then replaces its own one.
    // With "img-path" set to "sw" and "img-off" to "x.png", the row uses "swOn.png" and "x.png".
    const std::string prefix = text("img-path");
    if (!prefix.empty())
    {
        attributes.mOnImage = prefix + "On.png";
        attributes.mOffImage = prefix + "Off.png";
    }
    if (!text("img-on").empty())
    {
        attributes.mOnImage = text("img-on");
    }
    if (!text("img-off").empty())
    {
        attributes.mOffImage = text("img-off");
    }
    if (const XmlAttribute* columns = node->first_attribute("nb-column"))
    {
        attributes.mColumnCount = std::atoi(columns->value());
    }
    RequireColumns(attributes.mColumnCount, name, "nb-column");
    // The upper limit is applied silently, whereas too few columns throws. It has to come before
    // the mask is read, because the mask is cut to this final count.
    attributes.mColumnCount = std::min(attributes.mColumnCount, WidgetModels::kMaxMatrixColumns);
    // Without a mask attribute mMask stays 0, and the row then draws no cell and accepts no click.
    // A mask that cannot be parsed is logged and creation goes on.
    if (const XmlAttribute* mask = GetAttribute("mask", node, style))
    {
        long long value = 0;
        if (!WidgetModels::ParseMask(mask->value(), value))
        {
            UILog("description", 3, VANTREL_UI_WHERE(kUnit), "unknown mask :", mask->value());
        }
        attributes.mMask = WidgetModels::CutMask(value, attributes.mColumnCount);
    }
    if (const XmlAttribute* toParent = GetAttribute("mouse-to-parent", node, style))
    {
        attributes.mMouseToParent = xml_tools::ParseBoolAttribute(toParent->value(), name, "mouse-to-parent");
    }
    // Held by a unique_ptr until the end so that a throw for a missing image destroys the
    // half-built row. The caller receives a raw pointer from release() and takes over ownership.
    auto line = std::make_unique<MatrixLine>(name, attributes, shared.mParameterControllerGenerator,
                                             parameters.mParamId);
    for (const auto& [key, path] :
         {std::make_pair("img-on", attributes.mOnImage), std::make_pair("img-off", attributes.mOffImage)})
    {
        // An empty path is no error: that state just gets no image here, and DrawCell draws
        // nothing when it finds none.
        if (!path.empty() && !line->AddImage(key, path, true))
        {
            throw CException("Can't find image " + path + " for matrixline " + name, "Create", __LINE__);
        }
    }
    if (midi != nullptr)
    {
        line->InitMidiAssignables(midi, line.get());
    }
    RegisterParamTooltip(line.get(), line.get(), shared.mParamTooltipManager, parameters);
    return line.release();
}

// The parent is looked up here because the row has none yet while Create runs. A parent that is
// not an ISmartComponentListener is skipped without an error.
void MatrixLine::UpdateAfterChildrenLoading()
{
    if (mMouseToParent)
    {
        if (auto* parent = dynamic_cast<ISmartComponentListener*>(getParentComponent()))
        {
            AddListener(parent);
        }
    }
}

// Cells are as wide as the row is high, so a change of height alters the spacing as well as the
// cell size. The closing call repaints with the new geometry.
void MatrixLine::LayoutChildren()
{
    mCellSize = getHeight();
    mHalfCellSize = mCellSize / 2;
    mColumnSpacing = WidgetModels::MatrixSpacing(getWidth(), mCellSize, mColumnCount);
    UpdateViewFromModel(mParamId);
}

void MatrixLine::DrawContent(juce::Graphics& g)
{
    // Read from the controller, not from mCurrentBits, which is set only at construction and on a
    // click. Values changed elsewhere are therefore drawn too.
    const int bits = static_cast<int>(GetParameterController(mParamId).GetValue());
    for (int i = 0; i < mColumnCount; ++i)
    {
        if ((mMask >> i) & 1)
        {
            // Multiplying the index by the fractional spacing before truncating keeps rounding
            // errors from adding up. With a spacing of 20.5, column 3 starts at 61, where adding a
            // truncated 20 three times would give 60.
            DrawCell(g, static_cast<int>(static_cast<float>(i) * mColumnSpacing), ((bits >> i) & 1) != 0);
        }
    }
}

void MatrixLine::DrawCell(juce::Graphics& g, int x, bool on)
{
    juce::Image* image = FindImage(on ? "img-on" : "img-off");
    if (image == nullptr || !image->isValid())
    {
        return;
    }
    // A cell that would pass the right edge is narrowed to what is left: in a row 100 wide, a
    // 20-pixel cell at x = 85 is drawn 15 wide. The whole image is still the source, so it is
    // squeezed, not cropped.
    const int w = x + mCellSize > getWidth() ? getWidth() - x : mCellSize;
    g.drawImage(*image, x, 0, w, mCellSize, 0, 0, image->getWidth(), image->getHeight());
}

// A disabled row ignores the press completely. An enabled one still hands it to the base class
// when no cell was hit, so listeners can learn of clicks between cells.
void MatrixLine::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const int column = WidgetModels::MatrixColumnAt(event.x, mCellSize, mColumnSpacing);
    // The range test must come before the shift, since shifting by a negative or too large amount
    // is undefined. The mask test then rejects columns that are not drawn.
    if (column >= 0 && column < WidgetModels::kMaxMatrixColumns && ((mMask >> column) & 1))
    {
        // The flip starts from the controller's present value, so the other columns keep their
        // latest state. With value 5 (columns 0 and 2 on), a click on column 1 gives 7, and a
        // second click returns it to 5.
        mCurrentBits = static_cast<int>(GetParameterController(mParamId).GetValue()) ^ (1 << column);
        SetValue(true, static_cast<float>(mCurrentBits));
    }
    SmartComponent::mouseDown(event);
}

void MatrixLine::mouseMove(const juce::MouseEvent& event)
{
    if (isEnabled())
    {
        SmartComponent::mouseMove(event);
    }
}

// Enter and exit are held back from the base class unless the row reports to its parent. Unlike
// moves and presses, they do not depend on the row being enabled.
void MatrixLine::mouseEnter(const juce::MouseEvent& event)
{
    if (mMouseToParent)
    {
        SmartComponent::mouseEnter(event);
    }
}

void MatrixLine::mouseExit(const juce::MouseEvent& event)
{
    if (mMouseToParent)
    {
        SmartComponent::mouseExit(event);
    }
}

bool MatrixLine::IsHovered() const
{
    return isMouseOver(false);
}

// No value is stored because DrawContent fetches it. The id can be ignored since the row is bound
// to one parameter.
void MatrixLine::UpdateViewFromModel(uint32_t /*paramId*/)
{
    repaint();
}

// The count is raised to 0 before the cast because a negative int converted to size_t would
// request an enormous vector.
MatrixHighlight::MatrixHighlight(const std::string& name, const MatrixHighlightAttributes& attributes)
    : SmartComponent(name), ISmartComponentListener(name), mColumnCount(attributes.mColumnCount),
      mColumnX(static_cast<size_t>(std::max(0, attributes.mColumnCount)), 0), mColour(attributes.mColour),
      mHighlightColour(attributes.mHighlightColour)
{
}

// Both colours default to fully transparent, so without "color" the grid is invisible, and without
// "hl-color" the emphasised lines are.
MatrixHighlight* MatrixHighlight::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    MatrixHighlightAttributes attributes;
    if (const XmlAttribute* columns = node->first_attribute("columns"))
    {
        attributes.mColumnCount = std::atoi(columns->value());
    }
    RequireColumns(attributes.mColumnCount, name, "columns");
    if (const XmlAttribute* colour = node->first_attribute("color"))
    {
        attributes.mColour = GetColourFromAttribute(colour, shared);
    }
    if (const XmlAttribute* colour = node->first_attribute("hl-color"))
    {
        attributes.mHighlightColour = GetColourFromAttribute(colour, shared);
    }
    return new MatrixHighlight(name, attributes);
}

// mRowY is sized here, then filled by the layout call. Until this has run it is empty, and
// DrawContent paints nothing.
void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mRowCount = GetNumChildEntries();
    mRowY.assign(static_cast<size_t>(mRowCount), 0);
    LayoutChildren();
}

// Only the first child is measured for width, height and left edge, so the rows are expected to
// share them; just the vertical position is taken per row. The base layout runs first so that the
// children already have their new bounds.
void MatrixHighlight::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (getNumChildComponents() == 0)
    {
        return;
    }
    const juce::Component& first = *getChildComponent(0);
    mOriginX = first.getX();
    mRowHeight = first.getHeight();
    mHalfRowHeight = mRowHeight / 2;
    // The distance between the first and last cell centres is the row width less one cell, shared
    // among the gaps. A row 500 wide and 20 high with 25 columns gives 480 / 24 = 20; with the row
    // at x = 5, column 2 is centred at 40 + 5 + 10 = 55.
    mColumnSpacing = static_cast<float>(first.getWidth() - mRowHeight) / static_cast<float>(mColumnCount - 1);
    for (size_t i = 0; i < mRowY.size() && static_cast<int>(i) < getNumChildComponents(); ++i)
    {
        mRowY[i] = getChildComponent(static_cast<int>(i))->getY();
    }
    for (size_t i = 0; i < mColumnX.size(); ++i)
    {
        mColumnX[i] = static_cast<int>(static_cast<float>(i) * mColumnSpacing) + mOriginX + mRowHeight / 2;
    }
}

void MatrixHighlight::DrawContent(juce::Graphics& g)
{
    if (mColumnX.empty() || mRowY.empty())
    {
        return;
    }
    const float t = static_cast<float>(getHeight()) * 0.005f;
    // The vertical lines stop at the centre of the last row, which is taken to be the lowest:
    // 20-pixel rows ending with one at y = 60 give 70.
    const float bottom = static_cast<float>(mHalfRowHeight + mRowY.back());
    const float width = static_cast<float>(getWidth());
    g.setColour(mColour);
    for (const int x : mColumnX)
    {
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, t);
    }
    for (const int y : mRowY)
    {
        const float rowY = static_cast<float>(mRowHeight / 2 + y);
        g.drawLine(0.0f, rowY, width, rowY, t);
    }
    // When the pointer is outside, the thick lines are still issued but in a transparent colour,
    // so the last column and row can stay stored.
    g.setColour(mMouseOver ? mHighlightColour : juce::Colour(0x00000000u));
    if (mHighlightedColumn >= 0 && mHighlightedColumn < static_cast<int>(mColumnX.size()))
    {
        const float x = static_cast<float>(mColumnX[static_cast<size_t>(mHighlightedColumn)]);
        g.drawLine(x, 0.0f, x, bottom, 2.0f * t);
    }
    const float rowY = static_cast<float>(mRowHeight / 2 + mHighlightedRowY);
    g.drawLine(0.0f, rowY, width, rowY, 2.0f * t);
}

void MatrixHighlight::onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent& event)
{
    // The row reports in its own coordinates; the columns are in ours.
    const juce::MouseEvent here = event.getEventRelativeTo(this);
    // Needs the converted position, because mColumnX includes the rows' left offset within this
    // frame.
    mHoveredColumn = WidgetModels::HoveredColumn(here.x, mColumnX, mColumnSpacing);
    mHoveredRowY = component != nullptr ? component->getY() : 0;
    // Repaints only when the column or row differs, so moves within one cell cost no redraw.
    if (mHoveredColumn != mHighlightedColumn || mHoveredRowY != mHighlightedRowY)
    {
        mHighlightedColumn = mHoveredColumn;
        mHighlightedRowY = mHoveredRowY;
        repaint();
    }
    SmartComponent::mouseMove(here);
}

void MatrixHighlight::onSmartComponentClicked(SmartComponent* /*component*/,
                                              const juce::MouseEvent& /*event*/)
{
}

// JUCE sends this frame a mouseExit when the pointer passes onto a child row. The row's own enter
// event, which follows, sets the flag again and keeps the emphasis on.
void MatrixHighlight::onSmartComponentMouseEnter(SmartComponent* /*component*/,
                                                 const juce::MouseEvent& /*event*/)
{
    mMouseOver = true;
}

void MatrixHighlight::onSmartComponentMouseExit(SmartComponent* /*component*/,
                                                const juce::MouseEvent& /*event*/)
{
    mMouseOver = false;
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& event)
{
    mMouseOver = true;
    repaint();
    SmartComponent::mouseEnter(event);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& event)
{
    mMouseOver = false;
    repaint();
    SmartComponent::mouseExit(event);
}

InstrumentViewer::InstrumentViewer(const std::string& name, const std::string& attachedName, bool fit)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      mViewport(std::make_unique<juce::Viewport>("Viewport")), mAttachedName(attachedName), mFit(fit)
{
    setBufferedToImage(false);
}

InstrumentViewer::~InstrumentViewer()
{
    // The attached component outlives this part of the widget: it must not
    // call back into it.
    if (mAttached != nullptr)
    {
        for (int i = 0; i < mAttached->GetNumChildEntries(); ++i)
        {
            if (SmartComponent* child = mAttached->GetChild(i))
            {
                child->RemoveListener(this);
            }
        }
    }
    // Detaches the content before the viewport is destroyed. Passing false here, as when it was
    // attached, means the viewport never deletes the component.
    mViewport->setViewedComponent(nullptr, false);
}

InstrumentViewer* InstrumentViewer::Create(const XmlNode* node, const std::string& name)
{
    std::string attached;
    if (const XmlAttribute* attribute = node->first_attribute("attached_comp"))
    {
        attached.assign(attribute->value(), attribute->value_size());
    }
    bool fit = true;
    if (const XmlAttribute* attribute = node->first_attribute("fit-instrument"))
    {
        fit = xml_tools::ParseBoolAttribute(attribute->value(), name, "fit-instrument");
    }
    return new InstrumentViewer(name, attached, fit);
}

// If the named child is not found, mAttached stays null and the viewport is never shown; fitting
// and the destructor's listener removal then do nothing. Listeners go on the attached component's
// children present now, so entries added later are not followed.
void InstrumentViewer::UpdateAfterChildrenLoading()
{
    SmartComponent* attached = GetChildByName(mAttachedName, false, 1);
    if (attached == nullptr)
    {
        return;
    }
    // Taken out of this component first, as the viewport becomes its new parent.
    removeChildComponent(attached);
    for (int i = 0; i < attached->GetNumChildEntries(); ++i)
    {
        if (SmartComponent* child = attached->GetChild(i))
        {
            child->AddListener(this);
        }
    }
    mAttached = attached;
    mViewport->setViewedComponent(attached, false);
    addAndMakeVisible(mViewport.get());
    // Placed behind the remaining children so that they stay visible over the scrolled content.
    mViewport->toBack();
}

void InstrumentViewer::LayoutChildren()
{
    mViewport->setBounds(0, 0, getWidth(), getHeight());
    SmartComponent::LayoutChildren();
}

void InstrumentViewer::onSmartComponentClicked(SmartComponent* /*component*/,
                                               const juce::MouseEvent& /*event*/)
{
}

void InstrumentViewer::onSmartComponentResized(SmartComponent* /*component*/)
{
    FitAttached(nullptr);
}

bool InstrumentViewer::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    // A child about to be shown may not count as visible yet, so it is passed on to be included by
    // identity.
    FitAttached(visible ? component : nullptr);
    return true;
}

void InstrumentViewer::FitAttached(SmartComponent* component)
{
    if (mAttached == nullptr || !mFit || mAttached->GetNumChildEntries() == 0)
    {
        return;
    }
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < mAttached->GetNumChildEntries(); ++i)
    {
        SmartComponent* child = mAttached->GetChild(i);
        // Measures from the origin to the furthest edges, so space left of or above the children
        // is kept. A visible child reaching (300, 200) and an appearing one reaching (400, 150)
        // give 400 by 200.
        if (child != nullptr && (child->isVisible() || child == component))
        {
            right = std::max(right, child->getRight());
            bottom = std::max(bottom, child->getBottom());
        }
    }
    // With nothing to measure, the previous size is kept instead of collapsing the content to
    // zero.
    if (right > 0 && bottom > 0)
    {
        mAttached->setSize(right, bottom);
    }
}

} // namespace Vantrel::JuceVantrelLib
