#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// The layout constants that GetSmartComponentAttribute keeps in the numeric
// constants: the parent's size, the previous sibling's edges and the room
// left to the parent's far edge.
inline constexpr const char* kParentWidth = "PW";
inline constexpr const char* kParentHeight = "PH";
inline constexpr const char* kPreviousXBegin = "PXB";
inline constexpr const char* kPreviousXEnd = "PXE";
inline constexpr const char* kPreviousYBegin = "PYB";
inline constexpr const char* kPreviousYEnd = "PYE";
inline constexpr const char* kFill = "FILL";

// Applies the attributes that every component element shares (bounds, image,
// colours, flags, visibility, mouse, effects, popup position, the
// component's own decoration and its extra drawables) to a component that is
// already a child of its parent. Throws CException for a malformed value;
// what was applied before stays.
void GetSmartComponentAttribute(const XmlNode* node, SmartComponent* component, SShared& shared);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
