/*
 * Connects the keywords of the interface description to the classes that build the controls. One
 * function hands the shared FactoryRegistry a small lambda per keyword; the registry can call it
 * later with an SCreationContext, and the lambda passes the node, the name and the shared services
 * to the class's static Create. Nothing is built while registering, and including the widget
 * headers registers nothing by itself, so the function has to run before a description using these
 * keywords is built.
 */
#include "widgets/ParameterControlCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ClickAndDragSelector.h"
#include "widgets/Combobox.h"
#include "widgets/ComboboxCustom.h"
#include "widgets/DoubleSlider.h"
#include "widgets/FileDropTarget.h"
#include "widgets/FileNavigator.h"
#include "widgets/GraduationComponent.h"
#include "widgets/HoverableSlider.h"
#include "widgets/Joystick.h"
#include "widgets/LocalPresetComboboxBrowser.h"
#include "widgets/MsegPresetBrowser.h"
#include "widgets/OpenGLSlider.h"
#include "widgets/ParamLabel.h"
#include "widgets/RangeSelector.h"
#include "widgets/SCList.h"
#include "widgets/Slider.h"
#include "widgets/Spinner.h"
#include "widgets/VocalFilterComponentXY.h"
#include "widgets/XYParameterPin.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// The keywords in this function all differ, so no call here competes with another and their order
// is free. The lambdas capture nothing and read only the context they are given, so they can
// outlive this call. A new control needs its header above and a registration here.
void RegisterParameterControlCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // Knobs and faders.
    for (const char* keyword : {"knob", "fader"})
    {
        // The keyword pointer refers to a string literal, which lives as long as the program, so
        // it stays valid after the loop ends.
        registry.RegisterComponent(keyword,
                                   [](const SCreationContext& context) {
                                       // The lambda does not capture the keyword, so "knob" and
                                       // "fader" run the same code. Whatever tells the two apart
                                       // has to reach Slider::Create through the context.
                                       return Slider::Create(context.mNode, context.mName,
                                                             context.mMidiAssignmentManager, context.mShared);
                                   });
    }
    for (const char* keyword : {"double_knob", "double_fader"})
    {
        registry.RegisterComponent(keyword,
                                   [](const SCreationContext& context)
                                   {
                                       // Two keywords share one class here too, and again the
                                       // choice between them is left to what the context carries.
                                       return DoubleSlider::Create(context.mNode, context.mName,
                                                                   context.mMidiAssignmentManager,
                                                                   context.mShared);
                                   });
    }

    // This variant and the OpenGL one below have keywords and classes of their own, so a
    // description picks them by keyword, not by an attribute on "knob".
    registry.RegisterComponent("hoverable_knob",
                               [](const SCreationContext& context)
                               {
                                   return HoverableSlider::Create(context.mNode, context.mName,
                                                                  context.mMidiAssignmentManager,
                                                                  context.mShared);
                               });
    registry.RegisterComponent("opengl_knob",
                               [](const SCreationContext& context)
                               {
                                   return OpenGLSlider::Create(context.mNode, context.mName,
                                                               context.mMidiAssignmentManager,
                                                               context.mShared);
                               });

    // Combo boxes, text boxes, spinners, labels and the selector.
    registry.RegisterComponent("combobox",
                               [](const SCreationContext& context) {
                                   // The MIDI assignment manager is an argument of its own here,
                                   // as for the knobs. Create functions differ in whether they
                                   // take it, so a new registration has to follow the signature of
                                   // its class.
                                   return Combobox::Create(context.mNode, context.mName,
                                                           context.mMidiAssignmentManager, context.mShared);
                               });
    for (const char* keyword : {"textbox", "data_message_textbox"})
    {
        registry.RegisterComponent(keyword,
                                   [](const SCreationContext& context) {
                                       // Both text box keywords lead to the same Create, which
                                       // gets no MIDI assignment manager.
                                       return TextBox::Create(context.mNode, context.mName, context.mShared);
                                   });
    }
    // Keywords mix hyphens, underscores and joined words. They are the names descriptions use, so
    // making the spelling uniform here would break the descriptions that contain them.
    registry.RegisterComponent("combobox-custom",
                               [](const SCreationContext& context)
                               {
                                   return ComboboxCustom::Create(context.mNode, context.mName,
                                                                 context.mMidiAssignmentManager,
                                                                 context.mShared);
                               });
    // The one keyword in this function that goes through RegisterAction; the others use
    // RegisterComponent. Keep the two apart when copying an entry as a pattern.
    registry.RegisterAction(
        "click_and_drag_selector", [](const SCreationContext& context)
        { return ClickAndDragSelector::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("spinner", [](const SCreationContext& context)
                               { return Spinner::Create(context.mNode, context.mName, context.mShared); });
    // ParamLabel::Create releases its unique_ptr and returns a raw pointer, so whoever runs this
    // creator takes over the label. It also takes SShared by non-const reference, so the const on
    // the context does not protect the shared object from changes.
    registry.RegisterComponent("param-label", [](const SCreationContext& context)
                               { return ParamLabel::Create(context.mNode, context.mName, context.mShared); });
    // Lists.
    registry.RegisterComponent("sclist", [](const SCreationContext& context)
                               { return SCList::Create(context.mNode, context.mName, context.mShared); });

    // Two-parameter controls.
    registry.RegisterComponent("joystick",
                               [](const SCreationContext& context) {
                                   // Of the registrations from here to the end, this is the only
                                   // one that passes the MIDI assignment manager.
                                   return Joystick::Create(context.mNode, context.mName,
                                                           context.mMidiAssignmentManager, context.mShared);
                               });
    registry.RegisterComponent(
        "xyparameterpin", [](const SCreationContext& context)
        { return XYParameterPin::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "vocalfilter", [](const SCreationContext& context)
        { return VocalFilterComponentXY::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "graduation", [](const SCreationContext& context)
        { return GraduationComponent::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "rangeselector", [](const SCreationContext& context)
        { return RangeSelector::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "filedroptarget", [](const SCreationContext& context)
        { return FileDropTarget::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "file_navigator", [](const SCreationContext& context)
        { return FileNavigator::Create(context.mNode, context.mName, context.mShared); });
    // Small preset browsers.
    registry.RegisterComponent(
        "localpresetcombobrowser", [](const SCreationContext& context)
        { return LocalPresetComboboxBrowser::Create(context.mNode, context.mName, context.mShared); });
    // The controlled browser is a class of its own with its own keyword. Unlike the knob and text
    // box pairs, the keyword alone decides which class is built, so a change to one Create does
    // not by itself reach the other.
    registry.RegisterComponent("localpresetcombobrowser_controlled",
                               [](const SCreationContext& context) {
                                   return LocalPresetComboboxBrowserControlled::Create(
                                       context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "msegpresetbrowser", [](const SCreationContext& context)
        { return MsegPresetBrowser::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
