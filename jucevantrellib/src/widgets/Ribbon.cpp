/*
 * Runs the ribbon's gesture and its cursor as two separate paths. Mouse events store the press
 * position, turn the distance dragged into a parameter value through RibbonMaths and write it;
 * they draw nothing themselves. Drawing follows the model: UpdateViewFromModel switches the cursor
 * on, and the timer switches it off. mDragStartX links the two, since CursorX measures from it as
 * well.
 */
#include "widgets/Ribbon.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/logic/RibbonMaths.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::XmlNode;
namespace Maths = Widgets::RibbonMaths;

namespace
{

constexpr const char* kUnit = "widgets/Ribbon";
constexpr const char* kImage = "image";

} // namespace

Ribbon* Ribbon::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const DeclarativeUI::XmlAttribute* image =
        DeclarativeUI::RequiredOwnAttribute(node, kImage, kUnit, __LINE__);
    const std::string path =
        DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(image), shared.mStringConstants);
    auto ribbon = std::make_unique<Ribbon>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    // An empty path is accepted and gives a ribbon without a cursor; a path that cannot be loaded
    // throws.
    if (!path.empty() && !ribbon->AddImage(kImage, path, false))
    {
        throw CException("Can't find image " + path + " for ribbon " + name, "Create", __LINE__);
    }
    return ribbon.release();
}

Ribbon::Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

Ribbon::~Ribbon()
{
    stopTimer();
    // Closes a gesture still open when the ribbon is destroyed in the middle of a drag.
    if (mEditing)
    {
        GetParameterController().EndEdit();
    }
}

int Ribbon::Range()
{
    int w = 0;
    int h = 0;
    if (!GetImageSize(kImage, w, h))
    {
        return 0;
    }
    // A ribbon 200 wide with a cursor 20 wide gives 180.
    return getWidth() - w;
}

int Ribbon::CursorX()
{
    const int range = Range();
    return Maths::CursorX(GetParameterController().GetValue(), Maths::Start(mDragStartX, range), range);
}

void Ribbon::mouseDown(const juce::MouseEvent& event)
{
    mDragStartX = juce::roundToInt(event.position.x);
    // One gesture from the press to the release's return to the middle.
    if (!mEditing)
    {
        // Keeps BeginEdit's result, so that EndEdit is called only for an edit that really began.
        mEditing = GetParameterController().BeginEdit();
    }
}

void Ribbon::mouseDrag(const juce::MouseEvent& event)
{
    const int range = Range();
    const std::optional<float> value = Maths::DragValue(event.x, Maths::Start(mDragStartX, range), range);
    if (value.has_value())
    {
        SetValue(true, *value);
    }
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    // Must come before EndEdit, or the return to the middle would fall outside the edit.
    SetValue(true, 0.5f);
    if (mEditing)
    {
        GetParameterController().EndEdit();
        mEditing = false;
    }
}

void Ribbon::DrawContent(juce::Graphics& g)
{
    juce::Image* image = HasImage(kImage) ? FindImage(kImage) : nullptr;
    if (image == nullptr || !image->isValid() || !mActive)
    {
        return;
    }
    // The image keeps its width and is stretched to the ribbon's height.
    g.drawImage(*image, CursorX(), 0, image->getWidth(), getHeight(), 0, 0, image->getWidth(),
                image->getHeight());
}

void Ribbon::UpdateViewFromModel(uint32_t)
{
    mActive = true;
    // Restarts a running countdown, so a steady stream of changes keeps the cursor visible until
    // kShowMs after the last one.
    startTimer(kShowMs);
    repaint();
}

void Ribbon::timerCallback()
{
    // A juce::Timer repeats until stopped; this makes it fire once per start.
    stopTimer();
    mActive = false;
    mDragStartX = -1;
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
