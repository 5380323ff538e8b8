/*
 * Pairs every slider view with fixed sets of features and hands the results out as tables of
 * creation routines, so a caller can choose a slider at run time without instantiating a template
 * itself. The extern lists hold back implicit instantiation; the two UNIT macros, expanded for a
 * view in its own unit, produce the instances and define the function that fills the table.
 * Control then runs from that function to a SliderCreator field and on to the composer's static
 * Create. The tables share no state and need no setup call. Extern list, instance list, fields and
 * initialisers describe the same sets and must change together.
 */
#pragma once

#include "jucevantrellib/widgets/sliders/SliderComposer.h"
#include "jucevantrellib/widgets/sliders/SliderFeatures.h"
#include "jucevantrellib/widgets/sliders/SliderModulationFeatures.h"
#include "jucevantrellib/widgets/sliders/SliderRegionFeature.h"
#include "jucevantrellib/widgets/sliders/SliderSwitchFeature.h"
#include "jucevantrellib/widgets/sliders/SliderViews.h"

// The compositions this library builds. Each view's unit instantiates them
// (SliderCompositions_<View>.cpp); every other unit sees them declared only
// and reaches them through their creation routines.
namespace Vantrel::JuceVantrelLib
{

// The order of features is part of the type: magnetism then fader and fader then magnetism are two
// unrelated classes, and the order also decides whose hook runs first. Each line here therefore
// needs the identical line in VANTREL_SLIDER_UNIT. A set declared here but not instantiated there
// still compiles, then fails at link time once its Create is used, because the member definitions
// are in SliderComposer.inl, which other units do not include.
#define VANTREL_SLIDER_COMPOSITIONS(View)                                                                    \
    extern template class SliderComposer<View>;                                                              \
    extern template class SliderComposer<View, WithFader>;                                                   \
    extern template class SliderComposer<View, WithDiscretization>;                                          \
    extern template class SliderComposer<View, WithMagnetism>;                                               \
    extern template class SliderComposer<View, WithMagnetism, WithFader>;                                    \
    extern template class SliderComposer<View, WithSecondaryParam>;                                          \
    extern template class SliderComposer<View, WithGhost>;                                                   \
    extern template class SliderComposer<View, WithGhost, WithFader, WithDiscretization>;                    \
    extern template class SliderComposer<View, WithSecondaryParam, WithMagnetism>;                           \
    extern template class SliderComposer<View, WithSwitch>;                                                  \
    extern template class SliderComposer<View, WithMagnetism, WithSwitch>;                                   \
    extern template class SliderComposer<View, WithMagnetism, WithFader, WithSwitch>;                        \
    extern template class SliderComposer<View, WithHighlightedRegion>;                                       \
    extern template class SliderComposer<View, WithMappedSensitivity>;                                       \
    extern template class SliderComposer<View, WithHideOnDefaultValue, WithVaryingColor>;                    \
    extern template class SliderComposer<View, WithParamConstrainer>;                                        \
    extern template class SliderComposer<View, WithCustomResetValue>;                                        \
    extern template class SliderComposer<View, WithNotifyOnMouseUp>;

// ISlider serves as a view too, giving sliders whose composer derives straight from the base. With
// 18 feature sets and 8 views these lines declare 144 classes. The macro body ends in a semicolon,
// so none follows the calls.
VANTREL_SLIDER_COMPOSITIONS(ISlider)
VANTREL_SLIDER_COMPOSITIONS(SoftKnob)
VANTREL_SLIDER_COMPOSITIONS(SoftBar)
VANTREL_SLIDER_COMPOSITIONS(SoftImageKnob)
VANTREL_SLIDER_COMPOSITIONS(SlidingKnob)
VANTREL_SLIDER_COMPOSITIONS(ImageSlider)
VANTREL_SLIDER_COMPOSITIONS(ImageTextSlider)
VANTREL_SLIDER_COMPOSITIONS(TextSlider)

#undef VANTREL_SLIDER_COMPOSITIONS

// The modulation family, one unit per view (SliderCompositions_<View>Modulation.cpp).
#define VANTREL_SLIDER_MODULATION_COMPOSITIONS(View)                                                         \
    extern template class SliderComposer<View, WithModulationDisplay>;                                       \
    extern template class SliderComposer<View, WithMagnetism, WithModulationDisplay>;                        \
    extern template class SliderComposer<View, WithModulationDisplay, WithFader>;                            \
    extern template class SliderComposer<View, WithModulationDisplay, WithSecondaryParam>;                   \
    extern template class SliderComposer<View, WithModulationDisplay, WithFader, WithSecondaryParam>;        \
    extern template class SliderComposer<View, WithModulationDisplay, WithHighlightedRegion>;                \
    extern template class SliderComposer<View, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>;

VANTREL_SLIDER_MODULATION_COMPOSITIONS(ISlider)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(SoftKnob)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(SoftBar)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(SoftImageKnob)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(SlidingKnob)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(ImageSlider)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(ImageTextSlider)
VANTREL_SLIDER_MODULATION_COMPOSITIONS(TextSlider)

#undef VANTREL_SLIDER_MODULATION_COMPOSITIONS

// The creation routines of one view, by feature set.
struct SViewCompositions
{
    // The composer with an empty feature pack, so the view alone answers the hooks. This and the
    // following fields are assigned by name in VANTREL_SLIDER_UNIT; a field added without its
    // assignment stays null and the compiler does not complain.
    SliderCreator mPlain = nullptr;
    // The fader's pick returns nothing, so PickHandled reports false and the press still goes on
    // as an ordinary gesture after the jump.
    SliderCreator mFader = nullptr;
    // The step count is not fixed at creation: the feature registers the slot
    // "SetNbDiscretizationSteps", which replaces it later.
    SliderCreator mDiscretized = nullptr;
    // Magnetism switches mShowStandardTooltip off while reading its attributes, so every set that
    // contains it loses the standard tooltip entries.
    SliderCreator mMagnetic = nullptr;
    // Both features listen to picks. Magnetism stands first, so it sees a press before the fader
    // moves the value.
    SliderCreator mMagneticFader = nullptr;
    // The secondary parameter is chosen through the paramId reference of the pick, so one slider
    // can edit either of two parameters.
    SliderCreator mDouble = nullptr;
    // The ghost overrides neither pick, sensitivity nor dragged value, so the mouse acts exactly
    // as on the plain slider.
    SliderCreator mGhost = nullptr;
    // Contains discretization as well, which the field's name does not tell. The steps are read as
    // -1 when neither the node nor its style gives them.
    SliderCreator mGhostFader = nullptr;
    // The secondary feature has to come before magnetism: its pick may change paramId, and
    // magnetism's pick should receive the parameter already chosen.
    SliderCreator mDoubleMagnetic = nullptr;
    SliderCreator mSwitch = nullptr;
    // Magnetism goes ahead of the switch, in keeping with SwitchDragStep, whose candidate is a
    // value the dragged-value hooks have already worked on.
    SliderCreator mMagneticSwitch = nullptr;
    SliderCreator mMagneticFaderSwitch = nullptr;
    SliderCreator mHighlight = nullptr;
    // Overrides the sensitivity hook alone, so it changes how fast a drag moves but not which
    // values it can reach.
    SliderCreator mMappedSensitivity = nullptr;
    // The two features come as a pair; neither has a set of its own in this table.
    SliderCreator mHiddenAndVarying = nullptr;
    // Until the bounding parameters report a value the limits are 1 and 0, which leaves the whole
    // travel free.
    SliderCreator mConstrained = nullptr;
    // This feature's pick returns bool, so unlike the fader's it can tell the composer that the
    // double click has been dealt with.
    SliderCreator mCustomReset = nullptr;
    // Uses a parameter titled "secondary" but leaves out WithSecondaryParam, so a shift or
    // right-button press does not select that parameter here.
    SliderCreator mMouseUpNotifier = nullptr;
};

// What a view's unit holds: the instances and their creation routines.
#define VANTREL_SLIDER_UNIT(View)                                                                            \
    template class SliderComposer<View>;                                                                     \
    template class SliderComposer<View, WithFader>;                                                          \
    template class SliderComposer<View, WithDiscretization>;                                                 \
    template class SliderComposer<View, WithMagnetism>;                                                      \
    template class SliderComposer<View, WithMagnetism, WithFader>;                                           \
    template class SliderComposer<View, WithSecondaryParam>;                                                 \
    template class SliderComposer<View, WithGhost>;                                                          \
    template class SliderComposer<View, WithGhost, WithFader, WithDiscretization>;                           \
    template class SliderComposer<View, WithSecondaryParam, WithMagnetism>;                                  \
    template class SliderComposer<View, WithSwitch>;                                                         \
    template class SliderComposer<View, WithMagnetism, WithSwitch>;                                          \
    template class SliderComposer<View, WithMagnetism, WithFader, WithSwitch>;                               \
    template class SliderComposer<View, WithHighlightedRegion>;                                              \
    template class SliderComposer<View, WithMappedSensitivity>;                                              \
    template class SliderComposer<View, WithHideOnDefaultValue, WithVaryingColor>;                           \
    template class SliderComposer<View, WithParamConstrainer>;                                               \
    template class SliderComposer<View, WithCustomResetValue>;                                               \
    template class SliderComposer<View, WithNotifyOnMouseUp>;                                                \
    SViewCompositions View##Compositions()                                                                   \
    {                                                                                                        \
        SViewCompositions c;                                                                                 \
        c.mPlain = &SliderComposer<View>::Create;                                                            \
        c.mFader = &SliderComposer<View, WithFader>::Create;                                                 \
        c.mDiscretized = &SliderComposer<View, WithDiscretization>::Create;                                  \
        c.mMagnetic = &SliderComposer<View, WithMagnetism>::Create;                                          \
        c.mMagneticFader = &SliderComposer<View, WithMagnetism, WithFader>::Create;                          \
        c.mDouble = &SliderComposer<View, WithSecondaryParam>::Create;                                       \
        c.mGhost = &SliderComposer<View, WithGhost>::Create;                                                 \
        c.mGhostFader = &SliderComposer<View, WithGhost, WithFader, WithDiscretization>::Create;             \
        c.mDoubleMagnetic = &SliderComposer<View, WithSecondaryParam, WithMagnetism>::Create;                \
        c.mSwitch = &SliderComposer<View, WithSwitch>::Create;                                               \
        c.mMagneticSwitch = &SliderComposer<View, WithMagnetism, WithSwitch>::Create;                        \
        c.mMagneticFaderSwitch = &SliderComposer<View, WithMagnetism, WithFader, WithSwitch>::Create;        \
        c.mHighlight = &SliderComposer<View, WithHighlightedRegion>::Create;                                 \
        c.mMappedSensitivity = &SliderComposer<View, WithMappedSensitivity>::Create;                         \
        c.mHiddenAndVarying = &SliderComposer<View, WithHideOnDefaultValue, WithVaryingColor>::Create;       \
        c.mConstrained = &SliderComposer<View, WithParamConstrainer>::Create;                                \
        c.mCustomReset = &SliderComposer<View, WithCustomResetValue>::Create;                                \
        c.mMouseUpNotifier = &SliderComposer<View, WithNotifyOnMouseUp>::Create;                             \
        return c;                                                                                            \
    }

// The creation routines of one view's modulation family, by type key.
struct SModulationCompositions
{
    // The order of these fields matters: VANTREL_SLIDER_MODULATION_UNIT fills them by position in
    // a braced list. All share one type, so swapping two fields, or two initialisers, compiles and
    // quietly creates the wrong slider. A field without an initialiser stays null.
    SliderCreator mModulation = nullptr;
    SliderCreator mMagneticModulation = nullptr;
    // The modulation display precedes the fader, so the thumb is drawn after it and lies on top.
    SliderCreator mModFader = nullptr;
    SliderCreator mDoubleAndMod = nullptr;
    // The secondary feature comes last, so the fader's pick receives paramId before the
    // secondary's pick can change it.
    SliderCreator mDoubleModFader = nullptr;
    SliderCreator mModulationHighlight = nullptr;
    // Filled by the last initialiser; a new set is best appended after it in both places, which
    // keeps the existing positions valid.
    SliderCreator mMagneticModulationHighlight = nullptr;
};

// What a modulation unit holds: the instances and their creation routines.
#define VANTREL_SLIDER_MODULATION_UNIT(View)                                                                 \
    template class SliderComposer<View, WithModulationDisplay>;                                              \
    template class SliderComposer<View, WithMagnetism, WithModulationDisplay>;                               \
    template class SliderComposer<View, WithModulationDisplay, WithFader>;                                   \
    template class SliderComposer<View, WithModulationDisplay, WithSecondaryParam>;                          \
    template class SliderComposer<View, WithModulationDisplay, WithFader, WithSecondaryParam>;               \
    template class SliderComposer<View, WithModulationDisplay, WithHighlightedRegion>;                       \
    template class SliderComposer<View, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>;        \
    SModulationCompositions View##ModulationCompositions()                                                   \
    {                                                                                                        \
        return {&SliderComposer<View, WithModulationDisplay>::Create,                                        \
                &SliderComposer<View, WithMagnetism, WithModulationDisplay>::Create,                         \
                &SliderComposer<View, WithModulationDisplay, WithFader>::Create,                             \
                &SliderComposer<View, WithModulationDisplay, WithSecondaryParam>::Create,                    \
                &SliderComposer<View, WithModulationDisplay, WithFader, WithSecondaryParam>::Create,         \
                &SliderComposer<View, WithModulationDisplay, WithHighlightedRegion>::Create,                 \
                &SliderComposer<View, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>::Create}; \
    }

// These names must equal the view's name followed by ModulationCompositions, since the unit macro
// builds them by token pasting. The macro therefore needs a bare view name, without a namespace,
// and has to be expanded inside this namespace to define the functions declared here. The table is
// returned by value and holds plain function pointers, so a caller may keep a copy for as long as
// it likes.
SModulationCompositions ISliderModulationCompositions();
SModulationCompositions SoftKnobModulationCompositions();
SModulationCompositions SoftBarModulationCompositions();
SModulationCompositions SoftImageKnobModulationCompositions();
SModulationCompositions SlidingKnobModulationCompositions();
SModulationCompositions ImageSliderModulationCompositions();
SModulationCompositions ImageTextSliderModulationCompositions();
SModulationCompositions TextSliderModulationCompositions();

// The same naming rule applies, with the suffix Compositions. Calling one only collects addresses;
// no slider exists until a routine from the table is called.
SViewCompositions ISliderCompositions();
SViewCompositions SoftKnobCompositions();
SViewCompositions SoftBarCompositions();
SViewCompositions SoftImageKnobCompositions();
SViewCompositions SlidingKnobCompositions();
SViewCompositions ImageSliderCompositions();
SViewCompositions ImageTextSliderCompositions();
// A further view needs a line in both extern lists, a declaration in both of these groups and an
// expansion of each UNIT macro.
SViewCompositions TextSliderCompositions();

} // namespace Vantrel::JuceVantrelLib
