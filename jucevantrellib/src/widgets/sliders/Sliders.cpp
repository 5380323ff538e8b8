/*
 * Turns a slider description into a widget by table lookup: the element name or its view attribute
 * picks one of eight rows, and the type attribute picks a creator function within that row. The
 * rows are filled once, on first use, from the composition structs of each view, and are read-only
 * afterwards. SliderElementNames and SliderTypeKeys define the row and column order, so the name
 * lists and the table have to change together. CreateSlider does the lookup and throws when no
 * creator is found, while RegisterSliderCreators connects it to the declarative UI builder.
 */
#include "jucevantrellib/widgets/sliders/Sliders.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"

#include <algorithm>
#include <array>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;

constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/Sliders";
// Has to equal the number of entries in SliderTypeKeys. RowOf fills 17 of these columns and
// AddModulationKeys the other 7.
constexpr size_t kKeyCount = 24;

// One row per view: the feature-less composition, then one creator per type
// key in the order of SliderTypeKeys.
struct SViewRow
{
    // Used when no type is given. Null here or in mKeys means the combination does not exist, and
    // CreateSlider turns that into an exception.
    SliderCreator mPlain = nullptr;
    std::array<SliderCreator, kKeyCount> mKeys{};
};

// An unknown key gives keys.size(), here 24, which is one past the last column. Callers that take
// a key from a description have to check the result before indexing. The literals in RowOf and
// AddModulationKeys are not checked, so each must be spelled exactly as in SliderTypeKeys or the
// write lands outside the array.
size_t KeyIndex(const std::string& key)
{
    const std::vector<std::string>& keys = SliderTypeKeys();
    return static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// Copies the creators by key name, not by position, so the fields of the composition struct may
// come in a different order from the keys. The modulation columns stay null until
// AddModulationKeys runs.
SViewRow RowOf(const SViewCompositions& compositions)
{
    SViewRow row;
    row.mPlain = compositions.mPlain;
    row.mKeys[KeyIndex("fader")] = compositions.mFader;
    row.mKeys[KeyIndex("discretized")] = compositions.mDiscretized;
    row.mKeys[KeyIndex("magnetic")] = compositions.mMagnetic;
    row.mKeys[KeyIndex("magneticfader")] = compositions.mMagneticFader;
    row.mKeys[KeyIndex("double")] = compositions.mDouble;
    row.mKeys[KeyIndex("ghost")] = compositions.mGhost;
    row.mKeys[KeyIndex("ghostfader")] = compositions.mGhostFader;
    row.mKeys[KeyIndex("doublemagnetic")] = compositions.mDoubleMagnetic;
    row.mKeys[KeyIndex("switch")] = compositions.mSwitch;
    row.mKeys[KeyIndex("magneticswitch")] = compositions.mMagneticSwitch;
    row.mKeys[KeyIndex("magneticfaderswitch")] = compositions.mMagneticFaderSwitch;
    row.mKeys[KeyIndex("highlight")] = compositions.mHighlight;
    row.mKeys[KeyIndex("mapped_sensitivity")] = compositions.mMappedSensitivity;
    row.mKeys[KeyIndex("hiddenandvarying")] = compositions.mHiddenAndVarying;
    row.mKeys[KeyIndex("constrained")] = compositions.mConstrained;
    row.mKeys[KeyIndex("customreset")] = compositions.mCustomReset;
    row.mKeys[KeyIndex("mouseupnotifier")] = compositions.mMouseUpNotifier;
    return row;
}

// The modulation family of every view, in the order of SliderElementNames.
void AddModulationKeys(std::array<SViewRow, 8>& rows)
{
    // Entry n belongs to row n of the table. A swapped pair would still compile, but would build
    // one view with the modulation creators of another.
    const std::array<SModulationCompositions, 8> family{
        SoftKnobModulationCompositions(),    SoftBarModulationCompositions(),
        ISliderModulationCompositions(),     SoftImageKnobModulationCompositions(),
        SlidingKnobModulationCompositions(), ImageSliderModulationCompositions(),
        TextSliderModulationCompositions(),  ImageTextSliderModulationCompositions()};
    for (size_t view = 0; view < rows.size(); ++view)
    {
        rows[view].mKeys[KeyIndex("modulation")] = family[view].mModulation;
        rows[view].mKeys[KeyIndex("magneticmodulation")] = family[view].mMagneticModulation;
        rows[view].mKeys[KeyIndex("modfader")] = family[view].mModFader;
        rows[view].mKeys[KeyIndex("doubleandmod")] = family[view].mDoubleAndMod;
        rows[view].mKeys[KeyIndex("doublemodfader")] = family[view].mDoubleModFader;
        rows[view].mKeys[KeyIndex("modulationhighlight")] = family[view].mModulationHighlight;
        rows[view].mKeys[KeyIndex("magneticmodulationhighlight")] = family[view].mMagneticModulationHighlight;
    }
}

const std::array<SViewRow, 8>& Table()
{
    // A function-local static is initialized once, on the first call, even when several threads
    // arrive together. The lambda lets the rows be completed before they become const.
    static const std::array<SViewRow, 8> table = []
    {
        // The same order as SliderElementNames: for example "slidingknob" is name 4, so its
        // compositions have to be row 4.
        std::array<SViewRow, 8> rows{RowOf(SoftKnobCompositions()),    RowOf(SoftBarCompositions()),
                                     RowOf(ISliderCompositions()),     RowOf(SoftImageKnobCompositions()),
                                     RowOf(SlidingKnobCompositions()), RowOf(ImageSliderCompositions()),
                                     RowOf(TextSliderCompositions()),  RowOf(ImageTextSliderCompositions())};
        AddModulationKeys(rows);
        return rows;
    }();
    return table;
}

} // namespace

const std::vector<std::string>& SliderElementNames()
{
    static const std::vector<std::string> names{"softknob",      "softbar",        "slider",
                                                "softimageknob", "slidingknob",    "imageslider",
                                                "textslider",    "imagetextslider"};
    return names;
}

const std::vector<std::string>& SliderTypeKeys()
{
    // The position in this list is the column in every row. A new key also needs a larger
    // kKeyCount and an assignment in RowOf or AddModulationKeys, otherwise its column is rejected
    // or stays null.
    static const std::vector<std::string> keys{"fader",
                                               "double",
                                               "modulation",
                                               "ghost",
                                               "ghostfader",
                                               "magnetic",
                                               "doublemagnetic",
                                               "magneticfader",
                                               "magneticmodulation",
                                               "hiddenandvarying",
                                               "mapped_sensitivity",
                                               "doubleandmod",
                                               "modfader",
                                               "doublemodfader",
                                               "constrained",
                                               "customreset",
                                               "switch",
                                               "discretized",
                                               "highlight",
                                               "modulationhighlight",
                                               "magneticmodulationhighlight",
                                               "mouseupnotifier",
                                               "magneticswitch",
                                               "magneticfaderswitch"};
    return keys;
}

bool IsSliderElement(const std::string& elementName)
{
    const std::vector<std::string>& names = SliderElementNames();
    return std::find(names.begin(), names.end(), elementName) != names.end();
}

// Resolves view and type to a creator and calls it. For example, a "slider" element with view
// "softknob" and type "fader" uses row 0, column 0. The result is a raw pointer passed straight on
// to the caller. The node must not be null, since it is dereferenced at once.
ISlider* CreateSlider(const XmlNode* node, const std::string& componentName, IMidiAssignmentManager* midi,
                      SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    std::string view = node->name();
    // Only the generic "slider" element can choose its view by attribute; an element such as
    // "softknob" already names its row. The current name is passed as the default, which selects
    // the "slider" row.
    if (view == "slider")
    {
        view = GetStringAttribute("view", node, style, view, shared.mStringConstants);
    }
    const std::string key = GetStringAttribute("type", node, style, "", shared.mStringConstants);
    const std::vector<std::string>& names = SliderElementNames();
    // An unknown view gives names.size(), here 8, which both branches below test before touching
    // the table.
    const size_t viewIndex = static_cast<size_t>(std::find(names.begin(), names.end(), view) - names.begin());
    // An explicit type of "slider" means the same as no type, so it must not reach KeyIndex, where
    // it is not a key.
    const bool plain = key.empty() || key == "slider";
    SliderCreator creator = nullptr;
    if (!plain)
    {
        const size_t keyIndex = KeyIndex(key);
        if (viewIndex < names.size() && keyIndex < kKeyCount)
        {
            creator = Table()[viewIndex].mKeys[keyIndex];
        }
        // Covers three cases with one message: an unknown view, an unknown type, and a known pair
        // whose table entry is null.
        if (creator == nullptr)
        {
            throw CException("ISlider: slider unknown. view:'" + view + "', type='" + key + "'", kLocation,
                             __LINE__);
        }
    }
    else
    {
        if (viewIndex < names.size())
        {
            creator = Table()[viewIndex].mPlain;
        }
        if (creator == nullptr)
        {
            throw CException("ISlider: view unknown:'" + view + "'", kLocation, __LINE__);
        }
    }
    ISlider* slider = creator(node, componentName, midi, shared);
    // Runs after the creator has returned, so a slider whose creation throws is not recorded. Type
    // "fader" on view "softknob" is recorded as "fader_softknob", and no type as "softknob".
    if (shared.mRecordUsage)
    {
        shared.mUsedNames.insert("ISlider");
        shared.mUsedNames.insert(key.empty() ? view : key + "_" + view);
    }
    return slider;
}

void RegisterSliderCreators()
{
    // Until this has run, the factory registry has no slider entry from here. IsSliderElement
    // decides which element names are accepted, and the lambda unpacks the context for
    // CreateSlider.
    RegisterSliderFactory(IsSliderElement,
                          [](const SCreationContext& context) -> SmartComponent* {
                              return CreateSlider(context.mNode, context.mName,
                                                  &context.mMidiAssignmentManager, context.mShared);
                          });
}

} // namespace Vantrel::JuceVantrelLib
