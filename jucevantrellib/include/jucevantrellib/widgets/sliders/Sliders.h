#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;
class ISlider;

// The eight slider element names, in the order they are tested.
const std::vector<std::string>& SliderElementNames();
// The twenty-four type keys besides "" and "slider", in the order they are tested.
const std::vector<std::string>& SliderTypeKeys();

bool IsSliderElement(const std::string& elementName);
// The composition of the element's view and the features of its "type";
// the caller owns it. Throws CException for an unknown view or pair, and
// whatever the composition's attributes throw.
ISlider* CreateSlider(const DeclarativeUI::XmlNode* node, const std::string& componentName,
                      IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared);

// Installs the factory behind the UI builder's slider hook.
void RegisterSliderCreators();

} // namespace Vantrel::JuceVantrelLib
