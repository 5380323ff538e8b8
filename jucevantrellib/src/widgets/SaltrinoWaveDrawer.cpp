/*
 * Builds a row of drawbar pictures and places each one by its parameter's value. Create reads the
 * XML, UpdateAfterChildrenLoading makes the pictures, and the first layout with a width fixes the
 * resting columns that later layouts only scale. Mouse edits turn the pointer into an index into
 * mIds and write the value with SetValueOf, while UpdateViewFromModel moves a picture to its
 * parameter's value through Place. The order of mIds ties slider number, parameter, picture and
 * resting column together, so it must not change after the build.
 */
#include "widgets/SaltrinoWaveDrawer.h"

#include "WidgetModels/OrganDrawerMaths.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "SaltrinoWaveDrawer";
constexpr int kMaxSliders = 128;
const std::string kBgImage = "bg-image";

} // namespace

SaltrinoWaveDrawer::SaltrinoWaveDrawer(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<uint32_t>& paramIds, const std::string& imagePath,
                                       int sliderCount)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds),
      mSliderCount(sliderCount)
{
    if (static_cast<size_t>(std::max(sliderCount, 0)) != mIds.size())
    {
        // A display-only row: every drawbar rests at half height.
        mUnbound = true;
        // With 9 sliders and 1 id, the ids become 0 to 8. They are then plain keys for mSliders
        // and mSliderX, not parameters, so no controller may be looked up with them while mUnbound
        // is set.
        mIds.resize(static_cast<size_t>(std::max(sliderCount, 0)));
        for (size_t i = 0; i < mIds.size(); ++i)
        {
            mIds[i] = static_cast<uint32_t>(i);
        }
    }
    // "organ/bars/1.png" gives the folder "organ/bars". A path without a slash is taken as the
    // folder itself, so "bars" leads to "bars/1.png".
    const size_t slash = imagePath.find_last_of('/');
    mImageFolder = slash == std::string::npos ? imagePath : imagePath.substr(0, slash);
}

SaltrinoWaveDrawer* SaltrinoWaveDrawer::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlAttribute* image = node->first_attribute("image");
    XmlRequireAttribute(image, kUnit, __LINE__, "image", "");
    const XmlAttribute* count = node->first_attribute("nb-sliders");
    XmlRequireAttribute(count, kUnit, __LINE__, "nb-sliders", "");
    int sliders = -1;
    try
    {
        sliders = std::stoi(count->value());
    }
    catch (const std::exception&)
    {
        // Text without a number and a number too large for int both throw in stoi; -1 sends them
        // to the same refusal as a negative count.
        sliders = -1;
    }
    // The ids are resized to the count: a negative or absurd count is refused.
    if (sliders < 0 || sliders > kMaxSliders)
    {
        throw CException(name + ": nb-sliders must be a number of 0 to 128, not \"" + count->value() + "\"",
                         kUnit, __LINE__);
    }
    std::vector<uint32_t> ids = parameters.mParamIds;
    // Without a list the single parameter stands in, so one drawbar with nb-sliders set to 1 is
    // still bound.
    if (ids.empty())
    {
        ids.push_back(parameters.mParamId);
    }
    return new SaltrinoWaveDrawer(name, shared.mParameterControllerGenerator, ids, image->value(), sliders);
}

void SaltrinoWaveDrawer::UpdateAfterChildrenLoading()
{
    for (int k = 1; k <= mSliderCount; ++k)
    {
        auto slider =
            std::make_unique<SmartComponent>(getName().toStdString() + "Slider" + std::to_string(k));
        // Pictures are numbered from 1 but mIds from 0: slider 1 shows 1.png and belongs to
        // mIds[0].
        const std::string path = mImageFolder + "/" + std::to_string(k) + ".png";
        if (!slider->AddImage(kBgImage, path, true))
        {
            throw CException("Can't find image " + path + " for saltrino-wavedrawer " +
                                 getName().toStdString(),
                             "UpdateAfterChildrenLoading", 49);
        }
        slider->SetSizeFromImage(kBgImage);
        // Presses on a picture must reach the drawer, which picks the drawbar itself from the
        // mouse position.
        slider->setInterceptsMouseClicks(false, false);
        SmartComponent* picture = slider.get();
        addAndMakeVisible(picture);
        AddChild(slider.release());
        // The map only borrows the picture; release has already handed the ownership to AddChild.
        mSliders[mIds[static_cast<size_t>(k - 1)]] = picture;
    }
    // Must be set before TakeReferenceWidth, whose call to LayoutChildren returns at once while
    // mBuilt is false.
    mBuilt = true;
    TakeReferenceWidth();
}

// Runs its body once: after the width is stored, later calls return early. Storing it before
// LayoutChildren also ends the mutual call, since LayoutChildren comes back here only while there
// is no reference width.
void SaltrinoWaveDrawer::TakeReferenceWidth()
{
    // Without a width there is no scale yet: the first layout with one sets it.
    if (mReferenceWidth > 0 || getWidth() <= 0)
    {
        return;
    }
    mReferenceWidth = getWidth();
    for (int i = 0; i < mSliderCount; ++i)
    {
        mSliderX[mIds[static_cast<size_t>(i)]] =
            WidgetModels::DrawerRestingX(mReferenceWidth, i, mSliderCount);
    }
    LayoutChildren();
}

// A reference width of 400 and a current width of 600 give 1.5. The result is 0 until a reference
// width exists, so callers check for that first.
float SaltrinoWaveDrawer::Scale() const
{
    return mReferenceWidth > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth) : 0.0f;
}

void SaltrinoWaveDrawer::LayoutChildren()
{
    if (!mBuilt)
    {
        return;
    }
    if (mReferenceWidth <= 0)
    {
        TakeReferenceWidth();
        return;
    }
    const float s = Scale();
    for (const auto& [id, slider] : mSliders)
    {
        // JUCE applies the transform to a component's position as well as its size, so Place can
        // use resting columns measured at the reference width.
        slider->setTransform(juce::AffineTransform::scale(s));
        Place(id);
    }
}

void SaltrinoWaveDrawer::Place(uint32_t paramId)
{
    const auto slider = mSliders.find(paramId);
    if (slider == mSliders.end() || mReferenceWidth <= 0)
    {
        return;
    }
    // Half height is the fixed value of an unbound row, whose ids have no controller to ask.
    float value = 0.5f;
    if (!mUnbound)
    {
        value = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f);
    }
    const int x = WidgetModels::DrawerPlacedX(mSliderX[paramId], value);
    const int y = WidgetModels::DrawerPlacedY(value, getHeight(), Scale(), slider->second->getHeight());
    slider->second->setTopLeftPosition(x, y);
}

// The ids of an unbound row are indices, and a real parameter id could equal one of them by
// chance, so updates are ignored there.
void SaltrinoWaveDrawer::UpdateViewFromModel(uint32_t paramId)
{
    if (!mUnbound)
    {
        Place(paramId);
    }
}

// The columns are gathered in mIds order, so the result is an index into mIds and not a parameter
// id. Callers make sure that mIds is not empty.
int SaltrinoWaveDrawer::Nearest(const juce::MouseEvent& event) const
{
    std::vector<int> resting;
    for (uint32_t id : mIds)
    {
        const auto x = mSliderX.find(id);
        resting.push_back(x != mSliderX.end() ? x->second : 0);
    }
    const juce::Point<int> at = event.getPosition();
    return WidgetModels::DrawerNearestSlider(resting, at.x, at.y, getHeight(), Scale());
}

void SaltrinoWaveDrawer::Edit(const juce::MouseEvent& event)
{
    if (mUnbound || mIds.empty() || mReferenceWidth <= 0)
    {
        return;
    }
    // The value depends on the mouse height alone; the horizontal position only helps to choose
    // the drawbar.
    const float value = WidgetModels::DrawerValueAt(event.getPosition().y, getHeight());
    // The command key is Ctrl on Linux.
    const int slider = WidgetModels::DrawerChooseSlider(mHeldSlider, mSliderCount, Nearest(event),
                                                        event.mods.isCommandDown());
    SetValueOf(mIds[static_cast<size_t>(slider)], true, value);
}

void SaltrinoWaveDrawer::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    Edit(event);
}

void SaltrinoWaveDrawer::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    Edit(event);
}

// JUCE delivers the presses of a double click first, so Edit has already written a value from the
// mouse height, which the default now replaces. With shift held the whole row is reset.
void SaltrinoWaveDrawer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mUnbound || mIds.empty())
    {
        return;
    }
    if (event.mods.isShiftDown())
    {
        for (uint32_t id : mIds)
        {
            SetValueOf(id, true, GetParameterController(id).GetDefaultValue());
        }
        return;
    }
    const uint32_t id = mIds[static_cast<size_t>(Nearest(event))];
    SetValueOf(id, true, GetParameterController(id).GetDefaultValue());
}

DeclarativeUI::SmartComponent* SaltrinoWaveDrawer::GetSlider(int index) const
{
    if (index < 0 || index >= static_cast<int>(mIds.size()))
    {
        return nullptr;
    }
    const auto found = mSliders.find(mIds[static_cast<size_t>(index)]);
    return found != mSliders.end() ? found->second : nullptr;
}

// 0 is returned for an index out of range and also before the reference width is taken, so it does
// not prove that a slider rests at the left edge.
int SaltrinoWaveDrawer::GetRestingX(int index) const
{
    if (index < 0 || index >= static_cast<int>(mIds.size()))
    {
        return 0;
    }
    const auto found = mSliderX.find(mIds[static_cast<size_t>(index)]);
    return found != mSliderX.end() ? found->second : 0;
}

} // namespace Vantrel::JuceVantrelLib
