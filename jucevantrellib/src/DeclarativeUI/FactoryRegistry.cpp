/*
 * Holds two fixed keyword tables, one for components and one for actions, and a process-wide
 * registry that maps those keywords to creator callables. A keyword must be in the matching table
 * before a creator can be stored under it, so the tables decide what can exist and the registry
 * decides what is currently available. Registration checks the table and then fills one of three
 * maps: components, ordinary actions or discrete converters. Lookups go straight to the map and
 * give null when nothing usable is stored. Removing a creator leaves the table row in place, so
 * the keyword stays known and can be registered again.
 */
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

#include <algorithm>
#include <cstring>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// Rows must stay in ascending strcmp order, because FindRow does a binary search and an entry out
// of place can make itself or other keywords impossible to find. In ASCII '-' sorts before '_',
// and both sort before lower-case letters: "opengl-smartcomponent" comes before "opengl_knob", and
// "param-label" before "paramtext". The flag and the slot rule are plain data for readers of the
// row; registration in this registry looks at the keyword alone.
const std::vector<SComponentRow> kComponentRows = {
    {"aboutpanel", false, ESlotRule::kPlaceholderInSlot},
    {"adsrenvelope", false, ESlotRule::kNone},
    {"basiccurveeditor", false, ESlotRule::kNone},
    {"blurable-component", false, ESlotRule::kNone},
    {"browsablevelocityeditor", false, ESlotRule::kNone},
    {"browser_toolbar_preset", false, ESlotRule::kNoChildrenInSlot},
    {"browsercombobox", false, ESlotRule::kNone},
    {"button", false, ESlotRule::kNone},
    {"buttoncontrolled", false, ESlotRule::kNone},
    {"cableinput", false, ESlotRule::kNone},
    {"cablemanager", false, ESlotRule::kNone},
    {"cableoutput", false, ESlotRule::kNone},
    {"circularbutton", false, ESlotRule::kNone},
    {"circularstatusbar", false, ESlotRule::kNone},
    {"combobox", false, ESlotRule::kNone},
    {"combobox-custom", false, ESlotRule::kNone},
    {"confirmationbutton", false, ESlotRule::kNone},
    {"copyicon", false, ESlotRule::kNone},
    {"cpumeter", false, ESlotRule::kNone},
    {"curve-editor", false, ESlotRule::kNone},
    {"curve-small-view", false, ESlotRule::kNone},
    {"data_message_textbox", false, ESlotRule::kNone},
    {"dialog", false, ESlotRule::kNone},
    {"distortion-screen", false, ESlotRule::kNone},
    {"double_fader", true, ESlotRule::kNone},
    {"double_knob", true, ESlotRule::kNone},
    {"droppresetcomponent", false, ESlotRule::kNone},
    {"editablebutton", false, ESlotRule::kNone},
    {"editablesmartfilledcomponent", false, ESlotRule::kNone},
    {"effect-pedals", false, ESlotRule::kNone},
    {"eight-positions-keyboard", false, ESlotRule::kNone},
    {"envelopeeditor", true, ESlotRule::kNone},
    {"envelopemixer", false, ESlotRule::kNone},
    {"fader", true, ESlotRule::kNone},
    {"feedbacktracer", false, ESlotRule::kNone},
    {"file_navigator", false, ESlotRule::kNone},
    {"filedroptarget", false, ESlotRule::kNone},
    {"filteritem", false, ESlotRule::kNone},
    {"glower", false, ESlotRule::kNone},
    {"graduation", false, ESlotRule::kNone},
    {"highlight_overlay", false, ESlotRule::kNone},
    {"highlightcontainer", false, ESlotRule::kNone},
    {"highlightmenu", false, ESlotRule::kNone},
    {"histogram", false, ESlotRule::kNone},
    {"hoverable_knob", true, ESlotRule::kNone},
    {"icon-button", false, ESlotRule::kNone},
    {"icon-buttoncontrolled", false, ESlotRule::kNone},
    {"joystick", false, ESlotRule::kNone},
    {"keyboard", false, ESlotRule::kNone},
    {"keyboardselector", false, ESlotRule::kNone},
    {"knob", true, ESlotRule::kNone},
    {"label", false, ESlotRule::kNone},
    {"led", false, ESlotRule::kNone},
    {"liveclock", false, ESlotRule::kNone},
    {"liveplaylistpanel", false, ESlotRule::kNone},
    {"localpresetcombobrowser", false, ESlotRule::kNone},
    {"localpresetcombobrowser_controlled", false, ESlotRule::kNone},
    {"logger_output", false, ESlotRule::kNone},
    {"loopablemultisegment", false, ESlotRule::kNone},
    {"matrixhighlight", false, ESlotRule::kNone},
    {"matrixline", false, ESlotRule::kNone},
    {"message-popup", false, ESlotRule::kNone},
    {"modbutton", false, ESlotRule::kNone},
    {"modulation-curve", true, ESlotRule::kNone},
    {"modulemanager", false, ESlotRule::kNone},
    {"msegpresetbrowser", false, ESlotRule::kNone},
    {"msegshapedrawer", false, ESlotRule::kNone},
    {"msegshapetool", false, ESlotRule::kNone},
    {"multibandeq", true, ESlotRule::kNone},
    {"multisegment", false, ESlotRule::kNone},
    {"notecurveeditor", false, ESlotRule::kNone},
    {"okcanceldialog", false, ESlotRule::kNone},
    {"opengl-smartcomponent", false, ESlotRule::kNone},
    {"opengl_knob", true, ESlotRule::kNone},
    {"opengl_oscilloscope", false, ESlotRule::kNone},
    {"oscilloscope", false, ESlotRule::kNone},
    {"pack-info-viewer", false, ESlotRule::kNone},
    {"param-eq", false, ESlotRule::kDeprecatedInQuillaneSlot},
    {"param-label", false, ESlotRule::kNone},
    {"paramtext", false, ESlotRule::kNone},
    {"partialselector", false, ESlotRule::kNone},
    {"pianoroll", false, ESlotRule::kNone},
    {"playlist-workflow-enhancer", false, ESlotRule::kNone},
    {"playlistcomponent", false, ESlotRule::kNone},
    {"preset-save-popup", false, ESlotRule::kPlaceholderInQuillaneSlot},
    {"preset-viewer", false, ESlotRule::kPlaceholderInSlot},
    {"presetbrowser", false, ESlotRule::kPlaceholderInSlot},
    {"presetbrowserresultlist", false, ESlotRule::kNone},
    {"presetbrowserresultlistheader", false, ESlotRule::kNone},
    {"presetloader", false, ESlotRule::kNone},
    {"presetmultiloader", false, ESlotRule::kNone},
    {"project-draganddrop", false, ESlotRule::kNone},
    {"project-list", false, ESlotRule::kNone},
    {"project-panel", false, ESlotRule::kNone},
    {"project-save-popup", false, ESlotRule::kNone},
    {"purchasablepacksfilter", false, ESlotRule::kNone},
    {"rangeselector", false, ESlotRule::kNone},
    {"resizablecornercomponent", false, ESlotRule::kNone},
    {"reverb-screen", false, ESlotRule::kNone},
    {"ribbon", false, ESlotRule::kNone},
    {"saltrino-wavedrawer", false, ESlotRule::kNone},
    {"sample-missing-popup", false, ESlotRule::kNone},
    {"sampleloader", false, ESlotRule::kNone},
    {"samplemarker", false, ESlotRule::kNone},
    {"samplewaveformviewer", false, ESlotRule::kNone},
    {"sclist", false, ESlotRule::kNone},
    {"search-result-dialog", false, ESlotRule::kNone},
    {"shadower", false, ESlotRule::kNone},
    {"simple_browser_toolbar_preset", false, ESlotRule::kNone},
    {"smartcomponent", false, ESlotRule::kNone},
    {"smartcomponentmousegroup", false, ESlotRule::kNone},
    {"smartcomponentover", false, ESlotRule::kNone},
    {"smartfilledbank", false, ESlotRule::kNone},
    {"smartfilledcomponent", false, ESlotRule::kNone},
    {"smartfilledicon", false, ESlotRule::kNone},
    {"smartsearchbar", false, ESlotRule::kNone},
    {"smartsearchbarpresetbrowser", false, ESlotRule::kNone},
    {"soft-keyboard", false, ESlotRule::kNone},
    {"soundstore", false, ESlotRule::kNone},
    {"spinner", false, ESlotRule::kNone},
    {"stackable_cableinput", false, ESlotRule::kNone},
    {"stackable_cableoutput", false, ESlotRule::kNone},
    {"statusbar", false, ESlotRule::kNone},
    {"step-sequencer", false, ESlotRule::kNone},
    {"stomp-cable", false, ESlotRule::kNone},
    {"stomps", false, ESlotRule::kNone},
    {"storeresultlist", false, ESlotRule::kNone},
    {"storeresultlistheader", false, ESlotRule::kNone},
    {"syncedtimeruler", false, ESlotRule::kNone},
    {"textbox", false, ESlotRule::kNone},
    {"timeruler", false, ESlotRule::kNone},
    {"toolbar_midiconfig", false, ESlotRule::kPlaceholderInSlot},
    {"toplevel", false, ESlotRule::kNone},
    {"tuto_focus_component", false, ESlotRule::kNone},
    {"velocitycurveeditor", false, ESlotRule::kDeprecatedInQuillaneSlot},
    {"vocalfilter", false, ESlotRule::kNone},
    {"voicemodulator", false, ESlotRule::kNone},
    {"vumeter", false, ESlotRule::kNone},
    {"vumeterpeak", false, ESlotRule::kNone},
    {"waveformdisplay", false, ESlotRule::kNone},
    {"webbrowser", false, ESlotRule::kNone},
    {"window", false, ESlotRule::kNone},
    {"xyparameterpin", false, ESlotRule::kNone},
    {"zoomablecomponent", false, ESlotRule::kNone},
};

// Needs the same strcmp order as the component table. The kind is set row by row and can't be
// derived from the keyword: "tabbed_group" is kTabbedGroup while "env_tabbed_group" is kPlain. The
// two converter kinds also choose the map a creator goes to, so changing a row to or from one of
// them changes which Register call accepts it.
const std::vector<SActionRow> kActionRows = {
    {"abcomparison", EActionKind::kPlain},
    {"animated-layout", EActionKind::kPlain},
    {"animation", EActionKind::kNeedsComponent},
    {"click_and_drag_selector", EActionKind::kPlain},
    {"component-animator", EActionKind::kPlain},
    {"component-flasher", EActionKind::kPlain},
    {"copyselector", EActionKind::kPlain},
    {"data_dispatcher", EActionKind::kPlain},
    {"discrete_param_converter", EActionKind::kParamConverter},
    {"discrete_signal_converter", EActionKind::kSignalConverter},
    {"env_tabbed_group", EActionKind::kPlain},
    {"envelopepanelmanager", EActionKind::kPlain},
    {"exclusive_combobox", EActionKind::kPlain},
    {"function-generator", EActionKind::kPlain},
    {"group_dispatcher", EActionKind::kPlain},
    {"groupvoicemanager", EActionKind::kPlain},
    {"knob-mover", EActionKind::kNeedsComponent},
    {"layout", EActionKind::kPlain},
    {"linkedcompparamdispatcher", EActionKind::kPlain},
    {"localpresetmanager", EActionKind::kPlain},
    {"modmatrixmanager", EActionKind::kPlain},
    {"modulationmanager", EActionKind::kPlain},
    {"mouse_dispatcher", EActionKind::kPlain},
    {"mouseboundsscroll", EActionKind::kPlain},
    {"ms-component-animator", EActionKind::kPlain},
    {"msegpanelmanager", EActionKind::kPlain},
    {"multicomponentlistener", EActionKind::kPlain},
    {"multienvautozoom", EActionKind::kPlain},
    {"param_block_modifier", EActionKind::kPlain},
    {"param_block_selector", EActionKind::kPlain},
    {"param_copier", EActionKind::kPlain},
    {"positionner", EActionKind::kPlain},
    {"relative-positionner", EActionKind::kPlain},
    {"resizable_tabbed_group", EActionKind::kTabbedGroup},
    {"signal_dispatcher", EActionKind::kPlain},
    {"sliding_tabbed_group", EActionKind::kTabbedGroup},
    {"tabbed_group", EActionKind::kTabbedGroup},
    {"tuto_action", EActionKind::kPlain},
    {"unisonpolyconstrainer", EActionKind::kPlain},
    {"view_linked", EActionKind::kPlain},
    {"view_linked_controlled", EActionKind::kPlain},
    {"view_linked_group", EActionKind::kPlain},
};

// Shared by both tables; Row needs a C string member mKeyword. The pointer returned refers into
// the table itself, which is const and never resized, so callers may keep it while the program
// runs but must not delete it.
template <typename Row> const Row* FindRow(const std::vector<Row>& rows, const std::string& keyword)
{
    // Finds the first row whose keyword is not less than the key, in about eight comparisons for
    // the component table. The comparison must use the same ordering as the table, byte by byte
    // and case-sensitive.
    const auto it = std::lower_bound(rows.begin(), rows.end(), keyword,
                                     [](const Row& row, const std::string& key)
                                     { return std::strcmp(row.mKeyword, key.c_str()) < 0; });
    // lower_bound yields a position even without a match, hence the equality test. "buttonx" lands
    // on "cableinput" and gives null, an empty keyword lands on the first row and gives null, and
    // a key greater than the last row yields end(), which must be tested before it is
    // dereferenced.
    return it != rows.end() && keyword == it->mKeyword ? &*it : nullptr;
}

// Works for the three creator maps alike. The result points at the stored creator, not at a copy:
// it survives later insertions, since unordered_map keeps its elements in place when it rehashes,
// but it dangles once that keyword is unregistered.
template <typename Creator>
const Creator* FindCreator(const std::unordered_map<std::string, Creator>& creators,
                           const std::string& keyword)
{
    const auto it = creators.find(keyword);
    // An entry can exist and still hold an empty creator, because registration doesn't test the
    // callable. Such an entry is reported as absent, so a non-null result can be called directly.
    return it != creators.end() && it->second ? &it->second : nullptr;
}

} // namespace

// Gives the whole table by reference, in its search order, for callers that need to go through the
// keywords.
const std::vector<SComponentRow>& GetComponentRows()
{
    return kComponentRows;
}

const std::vector<SActionRow>& GetActionRows()
{
    return kActionRows;
}

// Null means the keyword is unknown. A row says nothing about whether a creator is registered;
// FindComponentCreator answers that.
const SComponentRow* FindComponentRow(const std::string& keyword)
{
    return FindRow(kComponentRows, keyword);
}

// Registration uses this both to reject unknown keywords and to read the kind that selects the
// map.
const SActionRow* FindActionRow(const std::string& keyword)
{
    return FindRow(kActionRows, keyword);
}

// The registry is built on the first call and shared by all callers afterwards. The language makes
// that construction thread-safe, but the maps are used without a lock, so callers must not
// register on one thread while another looks up.
FactoryRegistry& FactoryRegistry::Get()
{
    static FactoryRegistry registry;
    return registry;
}

// Returns false and stores nothing for a keyword outside the component table. True means stored,
// not new: a second registration under the same keyword replaces the first.
bool FactoryRegistry::RegisterComponent(const std::string& keyword, ComponentCreator creator)
{
    if (FindComponentRow(keyword) == nullptr)
    {
        return false;
    }
    // Assigning through operator[] is what lets a later registration win; emplace would keep the
    // earlier creator. A pointer obtained before for this keyword then refers to the new creator.
    mComponents[keyword] = std::move(creator);
    return true;
}

// Accepts action keywords except the two converter kinds, whose creators have a different type and
// a map of their own. "layout" is stored, while "discrete_param_converter" returns false although
// it is in the table.
bool FactoryRegistry::RegisterAction(const std::string& keyword, ActionCreator creator)
{
    const SActionRow* row = FindActionRow(keyword);
    // The null test must come first, since the kind is read through the row. The remaining kinds
    // are treated alike here, so a new kind is accepted as an ordinary action unless it is
    // excluded in this condition.
    if (row == nullptr || row->mKind == EActionKind::kSignalConverter ||
        row->mKind == EActionKind::kParamConverter)
    {
        return false;
    }
    mActions[keyword] = std::move(creator);
    return true;
}

// The counterpart of RegisterAction: it accepts exactly the kinds refused there, so an action
// keyword can be in one of the two maps but not in both.
bool FactoryRegistry::RegisterDiscreteConverter(const std::string& keyword, DiscreteConverterCreator creator)
{
    const SActionRow* row = FindActionRow(keyword);
    if (row == nullptr ||
        (row->mKind != EActionKind::kSignalConverter && row->mKind != EActionKind::kParamConverter))
    {
        return false;
    }
    // Signal and parameter converters share this map; their keywords differ, so they can't
    // overwrite each other.
    mConverters[keyword] = std::move(creator);
    return true;
}

// Doesn't consult the table: a keyword that is unknown and one that is known but has no creator
// both give null. Use FindComponentRow to tell them apart.
const ComponentCreator* FactoryRegistry::FindComponentCreator(const std::string& keyword) const
{
    return FindCreator(mComponents, keyword);
}

// Gives null for the converter keywords as well, because RegisterAction never stores them; a
// caller handling such a keyword has to use FindDiscreteConverterCreator.
const ActionCreator* FactoryRegistry::FindActionCreator(const std::string& keyword) const
{
    return FindCreator(mActions, keyword);
}

const DiscreteConverterCreator*
FactoryRegistry::FindDiscreteConverterCreator(const std::string& keyword) const
{
    return FindCreator(mConverters, keyword);
}

// Erasing a keyword that isn't registered does nothing. Pointers returned earlier by
// FindComponentCreator for this keyword become invalid.
void FactoryRegistry::UnregisterComponent(const std::string& keyword)
{
    mComponents.erase(keyword);
}

// Touches the ordinary actions alone; a converter keyword passed here has no effect.
void FactoryRegistry::UnregisterAction(const std::string& keyword)
{
    mActions.erase(keyword);
}

// Removes the converter creator while its row remains, so RegisterDiscreteConverter accepts the
// keyword again.
void FactoryRegistry::UnregisterDiscreteConverter(const std::string& keyword)
{
    mConverters.erase(keyword);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
