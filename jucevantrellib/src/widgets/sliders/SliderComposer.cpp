/*
 * Does the slider building steps that do not depend on the concrete slider type. Parameters and
 * attributes are first read into a plain struct, with no slider needed; a second step then applies
 * the node's settings to an existing slider. Marking the edited tooltip entry is separate and
 * works on a bare list.
 */
#include "jucevantrellib/widgets/sliders/SliderComposer.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

SCompositionInput PrepareComposition(const XmlNode* node, const std::string& name, SShared& shared)
{
    SCompositionInput input;
    input.mParams = GetParametersAttributes(node, name, shared);
    std::vector<uint32_t>& ids = input.mParams.mParamIds;
    std::vector<std::string>& titles = input.mParams.mParamTitles;
    // The main parameter is always index 0.
    if (ids.empty() || input.mParams.mParamId != ids.front())
    {
        // Ids and titles are parallel lists, so both grow at the front: main id 5 with ids {7, 9}
        // gives {5, 7, 9} and an empty first title.
        ids.insert(ids.begin(), input.mParams.mParamId);
        titles.insert(titles.begin(), std::string());
    }
    ISlider::ReadAttributes(node, shared, input.mAttributes);
    return input;
}

void FinishComposition(ISlider& slider, const XmlNode* node, const std::string& name,
                       IMidiAssignmentManager* midi, SShared& shared, const SParameterAttribute& params,
                       bool& showStandardTooltip)
{
    // Read from the node itself: a style does not decide it.
    if (const XmlAttribute* standard = node->first_attribute("show-standard-tooltip"); standard != nullptr)
    {
        showStandardTooltip = GetAttributeBoolValueResolved(standard, node->name(), shared.mNumericConstants,
                                                            shared.mStringConstants);
    }
    SetViewControlledAttributes(node, name, shared, params, slider, false);
    if (midi != nullptr)
    {
        slider.InitMidiAssignables(midi, &slider);
    }
    RegisterParamTooltip(&slider, &slider, shared.mParamTooltipManager, params);
    slider.SetSpecificAttributes(node, shared);
}

// An id of -1 means no parameter is being edited. The first match is flagged and flags already set
// are not cleared.
void HighlightEditedEntry(std::vector<STooltipEntry>& entries, int editedParamId)
{
    if (editedParamId == -1)
    {
        return;
    }
    for (STooltipEntry& entry : entries)
    {
        if (entry.mParamId == editedParamId)
        {
            entry.mFlag = true;
            return;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
