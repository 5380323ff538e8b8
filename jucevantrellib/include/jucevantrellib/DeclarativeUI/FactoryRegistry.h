#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IPresetManager;
class IMidiAssignmentManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class UIBuilder;
class IDiscreteConverter;

// What a component keyword does in an instrument slot's user interface
// (slot index not 0), before any creator is asked.
enum class ESlotRule : uint8_t
{
    kNone,
    // A plain component of that name, children not built.
    kPlaceholderInSlot,
    // The widget is created, its children are not built.
    kNoChildrenInSlot,
    // The creator is asked for its older variant in the "Quillane" slot.
    kDeprecatedInQuillaneSlot,
    // A plain component, children not built, in the "Quillane" slot.
    kPlaceholderInQuillaneSlot,
};

struct SComponentRow
{
    const char* mKeyword;
    // The widget reads its own child elements.
    bool mChildrenNotBuilt;
    ESlotRule mSlotRule;
};

enum class EActionKind : uint8_t
{
    kPlain,
    // The "component" attribute names the registered component it drives.
    kNeedsComponent,
    // Tab buttons and the initial tab are wired after creation.
    kTabbedGroup,
    kSignalConverter,
    kParamConverter,
};

struct SActionRow
{
    const char* mKeyword;
    EActionKind mKind;
};

// The keyword tables of the component and action factories, in keyword order.
const std::vector<SComponentRow>& GetComponentRows();
const std::vector<SActionRow>& GetActionRows();
const SComponentRow* FindComponentRow(const std::string& keyword);
const SActionRow* FindActionRow(const std::string& keyword);

// Everything a creator may use; each uses what its row lists.
struct SCreationContext
{
    const XmlNode* mNode;
    const std::string& mName;
    SShared& mShared;
    IPresetManager& mPresetManager;
    IMidiAssignmentManager& mMidiAssignmentManager;
    UIBuilder& mBuilder;
    // Cleared by creators of widgets that read their own children.
    bool& mBuildChildren;
    // The older class of the keyword is wanted (instrument slot "Quillane").
    bool mDeprecatedVariant = false;
    // The component named by "component", for the actions that drive one.
    SmartComponent* mComponent = nullptr;
};

// Each returns a new object that the caller takes over, or null.
using ComponentCreator = std::function<SmartComponent*(const SCreationContext&)>;
using ActionCreator = std::function<ISmartComponentListener*(const SCreationContext&)>;
using DiscreteConverterCreator = std::function<IDiscreteConverter*(const SCreationContext&)>;

// The process-wide creators by keyword. Each subsystem registers its own
// through one registration function that the UI library's start calls (not
// from static initialisers, which the linker drops from static libraries).
// Message thread only.
class FactoryRegistry
{
public:
    static FactoryRegistry& Get();

    // False (and nothing registered) for a keyword without a table row.
    bool RegisterComponent(const std::string& keyword, ComponentCreator creator);
    bool RegisterAction(const std::string& keyword, ActionCreator creator);
    // For the keywords of the two converter rows only.
    bool RegisterDiscreteConverter(const std::string& keyword, DiscreteConverterCreator creator);

    const ComponentCreator* FindComponentCreator(const std::string& keyword) const;
    const ActionCreator* FindActionCreator(const std::string& keyword) const;
    const DiscreteConverterCreator* FindDiscreteConverterCreator(const std::string& keyword) const;

    // Removes a creator (tests register and remove their own).
    void UnregisterComponent(const std::string& keyword);
    void UnregisterAction(const std::string& keyword);
    void UnregisterDiscreteConverter(const std::string& keyword);

private:
    FactoryRegistry() = default;

    std::unordered_map<std::string, ComponentCreator> mComponents;
    std::unordered_map<std::string, ActionCreator> mActions;
    std::unordered_map<std::string, DiscreteConverterCreator> mConverters;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
