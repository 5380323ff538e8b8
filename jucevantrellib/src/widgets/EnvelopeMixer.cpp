/*
 * Shows a path of five draggable points and keeps their positions in step with ten parameters.
 * Create turns the XML element into attributes and images, and the constructor checks the ids and
 * fills the point cache. A drag runs through mouseDown, mouseDrag and mouseUp, which share the
 * picked point, its starting value and the press position. Drawing works from the cached points,
 * which are refreshed from the parameter controllers after a drag step or a model update.
 */
#include "widgets/EnvelopeMixer.h"

#include "widgets/EnvelopeEditor.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

namespace
{
constexpr const char* kUnit = "src/widgets/EnvelopeMixer";
// Five points with X and Y each: point k, counted from 0, has its X id at 2k and its Y id at 2k +
// 1, so point 3 uses entries 6 and 7.
constexpr size_t kCoordinates = 10;
constexpr size_t kWeightsIndex = 10;
const char* const kCoordinateNames[] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};
} // namespace

EnvelopeMixer* EnvelopeMixer::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    SEnvelopeMixerAttribute attribute;
    if (const auto* a = DeclarativeUI::GetAttribute("img-path", node, style))
    {
        const std::string prefix = xml_tools::ResolveConstants(a->value(), shared.mStringConstants);
        // The Off image comes before the On image for each point, and DrawContent relies on that
        // order. Point 2 here gives the files ending in 2Off.png and 2On.png at entries 4 and 5.
        for (int point = 0; point < Models::kMixerPoints; ++point)
        {
            attribute.mImageFiles.push_back(prefix + std::to_string(point) + "Off.png");
            attribute.mImageFiles.push_back(prefix + std::to_string(point) + "On.png");
        }
    }
    ReadDragPrecisions(node, style, name, attribute.mPrecision, attribute.mFinePrecision);
    if (const auto* a = DeclarativeUI::GetAttribute("compute-coeff", node, style))
    {
        attribute.mComputeCoefficients = xml_tools::ParseBoolAttribute(a->value(), name, "compute-coeff");
    }
    if (const auto* a = DeclarativeUI::GetAttribute("line-color", node, style))
    {
        attribute.mLineColour = GetColourFromAttribute(a, shared);
    }
    if (const auto* a = DeclarativeUI::GetAttribute("hl-line-color", node, style))
    {
        attribute.mHighlightColour = GetColourFromAttribute(a, shared);
    }
    // The points are read at construction and the weights written by drags.
    const size_t needed = attribute.mComputeCoefficients ? kWeightsIndex + 4 : kCoordinates;
    // With coefficients on, 14 ids are asked for instead of 10, because mouseDrag indexes entries
    // 10 to 13 without a bounds check of its own.
    RequireParameters(parameters.mParamIds.size(), needed, name);
    // Held by a unique_ptr so that the throw below for a missing image frees the component;
    // release at the end hands it to the caller.
    auto mixer = std::make_unique<EnvelopeMixer>(name, attribute, shared.mParameterControllerGenerator,
                                                 parameters.mParamIds);
    for (size_t i = 0; i < attribute.mImageFiles.size(); ++i)
    {
        if (!mixer->AddImage("img-path" + std::to_string(i), attribute.mImageFiles[i], false))
        {
            throw CException("Can't find image " + attribute.mImageFiles[i] + " for envelopemixer " + name,
                             kUnit, __LINE__);
        }
    }
    DeclarativeUI::RegisterParamTooltip(mixer.get(), mixer.get(), shared.mParamTooltipManager, parameters);
    return mixer.release();
}

EnvelopeMixer::EnvelopeMixer(const std::string& name, const SEnvelopeMixerAttribute& attribute,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mAttribute(attribute), mIds(paramIds),
      mCurrentPrecision(attribute.mPrecision)
{
    SetClickOnMouseDown(true);
    for (size_t i = 0; i < kCoordinates; ++i)
    {
        // The size test comes first so that a short list is reported instead of read past its end.
        // An invalid id at i = 3 is reported as Y1.
        if (i >= mIds.size() || mIds[i] == kInvalidId)
        {
            throw CException(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") +
                                 kCoordinateNames[i],
                             kUnit, __LINE__);
        }
    }
    for (int segment = 1; segment <= 4; ++segment)
    {
        const size_t flag = static_cast<size_t>(segment - 1);
        RegisterSlot("segment-" + std::to_string(segment) + "-hl", DeclarativeUI::e_void_void,
                     std::function<void()>(
                         [this, flag]
                         {
                             mHighlights[flag] = true;
                             repaint();
                         }));
        RegisterSlot("segment-" + std::to_string(segment) + "-no-hl", DeclarativeUI::e_void_void,
                     std::function<void()>(
                         [this, flag]
                         {
                             mHighlights[flag] = false;
                             repaint();
                         }));
    }
    // Fills the points before the first paint. The id passed does not matter, since the update
    // ignores it and reads all ten coordinates.
    UpdateViewFromModel(kInvalidId);
}

float EnvelopeMixer::Read(size_t index)
{
    return GetParameterController(mIds[index]).GetValue();
}

void EnvelopeMixer::UpdateViewFromModel(uint32_t)
{
    for (size_t k = 0; k < mPoints.size(); ++k)
    {
        mPoints[k] = {Read(2 * k), Read(2 * k + 1)};
    }
    repaint();
}

// The handle size is kept as a fraction of the component, so handles scale when it is resized. An
// image 20 wide in a component 400 wide gives 0.05, which draws 40 wide at 800. The first image
// sets the size for all five points, and without it the fractions stay 0.
void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    const juce::Image* image = FindImage("img-path0");
    if (image != nullptr && image->isValid() && getWidth() > 0 && getHeight() > 0)
    {
        mHandleWidth = static_cast<float>(image->getWidth()) / static_cast<float>(getWidth());
        mHandleHeight = static_cast<float>(image->getHeight()) / static_cast<float>(getHeight());
    }
}

juce::Point<int> EnvelopeMixer::GetPointCentre(int point) const
{
    // Points are numbered from 1 here, and a number outside 1 to 5 is pulled to the nearest end,
    // so 0 reads entry 0 and 7 reads entry 4.
    const Models::SMixerPoint p = Models::MixerSquareToPixel(
        mPoints[static_cast<size_t>(std::clamp(point, 1, 5) - 1)], getWidth(), getHeight());
    return {static_cast<int>(p.mX), static_cast<int>(p.mY)};
}

void EnvelopeMixer::DrawContent(juce::Graphics& g)
{
    const float thickness = 0.007f * static_cast<float>(getHeight());
    const int highlighted = GetHighlightedSegment();
    for (int segment = 1; segment <= 4; ++segment)
    {
        g.setColour(segment == highlighted ? mAttribute.mHighlightColour : mAttribute.mLineColour);
        g.drawLine(GetPointCentre(segment).toFloat().x, GetPointCentre(segment).toFloat().y,
                   GetPointCentre(segment + 1).toFloat().x, GetPointCentre(segment + 1).toFloat().y,
                   thickness);
    }
    const int w = static_cast<int>(static_cast<float>(getWidth()) * mHandleWidth);
    const int h = static_cast<int>(static_cast<float>(getHeight()) * mHandleHeight);
    for (int point = 1; point <= Models::kMixerPoints; ++point)
    {
        // Picks the On image for the dragged point: point 3 gives 2 * 2 + 1 = 5 while dragged and
        // 4 otherwise. At rest mDragged is -1, which matches no point.
        const std::string name = "img-path" + std::to_string(2 * (point - 1) + (point == mDragged ? 1 : 0));
        // Plain handle images, cached by the image manager.
        const juce::Image* image = FindImage(name);
        if (image == nullptr || !image->isValid())
        {
            continue;
        }
        const juce::Point<int> c = GetPointCentre(point);
        // Images are drawn with the context's current opacity, so the alpha of the last line
        // colour would otherwise fade the handles, down to nothing with the default transparent
        // colour.
        g.setOpacity(1.0f);
        g.drawImage(*image, c.x - w / 2, c.y - h / 2, w, h, 0, 0, image->getWidth(), image->getHeight());
    }
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const Models::SMixerPoint at =
        Models::MixerPixelToSquare(event.getPosition().x, event.getPosition().y, getWidth(), getHeight());
    mDragged = Models::MixerHitPoint(mPoints, at);
    if (mDragged > 0)
    {
        const size_t k = static_cast<size_t>(mDragged - 1);
        GetParameterController(mIds[2 * k]).BeginEdit();
        GetParameterController(mIds[2 * k + 1]).BeginEdit();
        // mStart and mDown stay fixed while the point is dragged, and each move is worked out from
        // them and not from the move before, so rounding does not add up.
        mStart = mPoints[k];
        // The choice is made at the press, so releasing Ctrl in mid drag does not change the
        // precision.
        const bool fine = event.mods.isRightButtonDown() || event.mods.isCtrlDown();
        mCurrentPrecision = fine ? mAttribute.mFinePrecision : mAttribute.mPrecision;
        mDown = at;
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (mDragged > 0)
    {
        const Models::SMixerPoint at =
            Models::MixerPixelToSquare(event.getPosition().x, event.getPosition().y, getWidth(), getHeight());
        const float x = Models::EnvelopeDragValue(mStart.mX, at.mX, mDown.mX, mCurrentPrecision);
        const float y = Models::EnvelopeDragValue(mStart.mY, at.mY, mDown.mY, mCurrentPrecision);
        const size_t k = static_cast<size_t>(mDragged - 1);
        SetValueOf(mIds[2 * k], false, x);
        SetValueOf(mIds[2 * k + 1], false, y);
        if (mAttribute.mComputeCoefficients)
        {
            const std::array<float, 4> weights = Models::MixerCornerWeights({x, y});
            for (size_t c = 0; c < weights.size(); ++c)
            {
                SetValueOf(mIds[kWeightsIndex + c], false, weights[c]);
            }
        }
        // Read back from the controllers so that the handle shows the values they report after the
        // write, which need not equal x and y.
        mPoints[k] = {Read(2 * k), Read(2 * k + 1)};
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    mDown = {};
    if (mDragged > 0)
    {
        const size_t k = static_cast<size_t>(mDragged - 1);
        GetParameterController(mIds[2 * k]).EndEdit();
        GetParameterController(mIds[2 * k + 1]).EndEdit();
        mDragged = -1;
        repaint();
    }
    SmartComponent::mouseUp(event);
}

} // namespace Vantrel::JuceVantrelLib
