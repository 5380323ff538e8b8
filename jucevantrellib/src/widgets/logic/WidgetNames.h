/*
 * Declares the string constants by which widget code refers to elements, attributes, signals and
 * slots, so that a name is spelled in one place and a mistyped identifier fails to compile. The
 * strings are ordinary run-time objects with a constructor. The order in which globals of
 * different source files are built is not fixed by the language, so another global's initialiser
 * must not rely on them being ready.
 */
#pragma once

#include <string>

// The element, attribute, signal and slot names of the widget base, built
// once at program start, before any widget exists. Later widgets (sliders,
// parameter controls) read the names they share with the buttons here.
namespace Vantrel::JuceVantrelLib::WidgetNames
{

// Elements.
extern const std::string kButton;
// These are declarations without a value. A new name needs one matching definition in a single
// source file, or code that reads it will not link. The extern is needed because a const at
// namespace scope would otherwise be private to each source file.
extern const std::string kIconButton;
extern const std::string kButtonControlled;
extern const std::string kIconButtonControlled;
extern const std::string kCircularButton;
extern const std::string kLed;
extern const std::string kCopyIcon;
extern const std::string kModButton;
extern const std::string kConfirmationButton;
extern const std::string kTopLevel;
extern const std::string kWindow;
extern const std::string kOpenGLSmartComponent;
extern const std::string kStatusBar;
extern const std::string kCircularStatusBar;
extern const std::string kLoggerOutput;
extern const std::string kMessageManager;
extern const std::string kTextTooltip;

// Button images and toggle attributes.
extern const std::string kImgPath;
// Comparing with these strings compares their characters, so letter case and hyphens count.
extern const std::string kNoHoverImg;
extern const std::string kImgOn;
extern const std::string kImgOff;
extern const std::string kImgHoverOn;
extern const std::string kImgHoverOff;
extern const std::string kImgDisable;
extern const std::string kMonostable;
extern const std::string kRightClickOnly;
extern const std::string kIsTrigOnMouseDown;
extern const std::string kTextColorActive;
extern const std::string kTextColorHover;
extern const std::string kBgActiveColor;
extern const std::string kBorderActiveColor;
extern const std::string kBorderHoverColor;
extern const std::string kHoverActiveColor;
extern const std::string kTextActive;
extern const std::string kIconTextActive;
extern const std::string kTextGlowActive;
extern const std::string kInnerShadowActive;

// Icon attributes.
extern const std::string kIconFont;
// Being run-time strings, they cannot serve as case labels or in constant expressions; code that
// chooses by name has to compare or look up.
extern const std::string kIconFontSize;
extern const std::string kIconText;
extern const std::string kIconMargin;
extern const std::string kIconMarginBefore;
extern const std::string kIconMarginAfter;
extern const std::string kVerticalIcon;
extern const std::string kTextBeforeIcon;
extern const std::string kIconX;
extern const std::string kIconY;
extern const std::string kIconW;
extern const std::string kIconH;

// Parameter-bound buttons (the automatic reset is the sliders' too).
extern const std::string kInvert;
extern const std::string kAutomaticResetMs;
extern const std::string kStateOnValue;
extern const std::string kStateOnDiscreteValue;
extern const std::string kStateOffValue;
extern const std::string kStateOffDiscreteValue;
extern const std::string kMidiOnly;
extern const std::string kMidiCcDisplay;
extern const std::string kStep;

// Button signals and slots.
extern const std::string kToggleStateChanged;
// The strings live until the program's globals are destroyed, so a reference to one stays valid
// while widgets run, but not in the destructor of a global that outlives them.
extern const std::string kToggleStateChangedInverted;
extern const std::string kToggleOn;
extern const std::string kToggleOff;
extern const std::string kToggleStatus;
extern const std::string kSwitchOn;
extern const std::string kSwitchOff;
extern const std::string kInverseToggleState;
extern const std::string kChangeToggleState;
extern const std::string kChangeToggleStateBasedOnMiddle;
extern const std::string kSetTextInactive;
extern const std::string kSetTextActive;
extern const std::string kSetTextColorInactive;
extern const std::string kSetTextColorActive;
extern const std::string kSetBackgroundColorInactive;
extern const std::string kSetBackgroundColorActive;
extern const std::string kSetBorderColorInactive;
extern const std::string kSetBorderColorActive;
extern const std::string kSetIconText;

// Parameter-binding signals the buttons emit.
extern const std::string kParameterValueChanged;
extern const std::string kParameterValueChangedWithParamId;

} // namespace Vantrel::JuceVantrelLib::WidgetNames
