// The product's own description: its actions section builds through the
// real builder, every effect slot's header names the slot's effect, the
// toolbar's A/B buttons switch and copy, and its arrows step through the
// amplifier's generated factory presets.
#include "jucevantrellib/actions/ABComparison.h"
#include "jucevantrellib/actions/LocalPresetFiles.h"
#include "jucevantrellib/actions/LocalPresetManager.h"

#include "jucevantrellib/widgets/Button.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/BrowserToolbarPreset.h"
#include "widgets/Combobox.h"
#include "widgets/Stomps.h"

#include "basictools/xml_tools/XmlTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

ProductWindowOptions ProductOptions()
{
    ProductWindowOptions options;
    options.mResources = UiResourcesFolder();
    options.mContent = CORVANA_CONTENT_FILE;
    return options;
}

} // namespace

// The pedal's header is a label, each chain slot's a drop-down: both show the
// slot's effect and follow its parameter.
TEST(ProductActions, EffectSlotHeadersShowTheirEffect)
{
    ProductWindow window(ProductOptions());
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    for (int slot = 1; slot <= 5; ++slot)
    {
        SCOPED_TRACE(slot);
        const uint32_t id = model.IdOf("FX in slot " + std::to_string(slot));
        ASSERT_NE(id, kInvalidId);
        const SFakeParam& param = *model.Find(id);
        ASSERT_GE(param.mItems.size(), 2u);
        const std::string name = "Effects_Slot" + std::to_string(slot) +
                                 (slot == 1 ? std::string("_Title") : std::string("_Choice"));
        SmartComponent* header = window.Builder().GetComponent(name);
        ASSERT_NE(header, nullptr) << name;
        const float before = param.mValue;
        EXPECT_EQ(header->GetText(), param.mItems[static_cast<size_t>(
                                         ItemIndexOf(before, static_cast<int32_t>(param.mItems.size())))]);
        // The header follows the parameter: the pedal's last item, the
        // compressor (which no other slot holds) in the chain.
        std::unique_ptr<IParameterController> writer(model.CreateParameterController(id, nullptr, nullptr));
        writer->SetValue(false, slot == 1 ? 1.0f : 0.8f);
        EXPECT_EQ(header->GetText(), slot == 1 ? param.mItems.back() : std::string("Compressor"));
        writer->SetValue(false, before);
    }
}

// The chain behind the pedal: four stomp boxes over "FX in slot 2" to "FX in
// slot 5" at both sizes. The defaults hold four different effects; values
// that arrive are shown as they are (a repeated effect as a vacant slot) and
// move nothing else; only the player's choice in a slot's drop-down swaps.
TEST(ProductActions, TheEffectsChainShowsWhatItPlaysAndSwapsOnlyThePlayersChoice)
{
    const std::vector<std::string> effects = {"Flanger", "Phaser",     "Chorus",
                                              "Delay",   "Compressor", "Overdrive"};
    for (const char* resolution : {"100%", "75%"})
    {
        SCOPED_TRACE(resolution);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution));
        ASSERT_TRUE(window.Build()) << window.Error();
        FakeParamModel& model = window.Model();
        auto* chain = dynamic_cast<Stomps*>(window.Builder().GetComponent("Stomps_Chain"));
        ASSERT_NE(chain, nullptr);
        SmartComponent* section = window.Builder().GetComponent("Section_Effects");
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->getBounds().contains(chain->getBounds())) << chain->getBounds().toString();

        std::vector<uint32_t> slots;
        std::vector<std::unique_ptr<IParameterController>> writers;
        for (int slot = 2; slot <= 5; ++slot)
        {
            slots.push_back(model.IdOf("FX in slot " + std::to_string(slot)));
            ASSERT_NE(slots.back(), kInvalidId);
            ASSERT_EQ(model.Find(slots.back())->mItems, effects);
            writers.emplace_back(model.CreateParameterController(slots.back(), nullptr, nullptr));
        }
        // A load, as the host or the preset manager sends it: the values only.
        const auto load = [&](std::vector<int> chainEffects)
        {
            for (size_t slot = 0; slot < chainEffects.size(); ++slot)
            {
                writers[slot]->SetValue(false, static_cast<float>(chainEffects[slot]) / 5.0f);
            }
        };
        const auto shown = [&]
        {
            std::vector<std::string> names;
            for (int digit = 1; digit <= 4; ++digit)
            {
                SmartComponent* vacant = chain->GetChildByName("Vacant" + std::to_string(digit), false, 1);
                EXPECT_NE(vacant, nullptr) << digit;
                if (vacant != nullptr && vacant->isVisible())
                {
                    names.push_back("-");
                }
                for (const std::string& effect : effects)
                {
                    SmartComponent* panel =
                        chain->GetChildByName("Effect" + effect + std::to_string(digit), false, 1);
                    EXPECT_NE(panel, nullptr) << effect << digit;
                    if (panel != nullptr && panel->isVisible())
                    {
                        names.push_back(effect);
                        EXPECT_TRUE(chain->getLocalBounds().contains(panel->getBounds())) << effect << digit;
                    }
                }
            }
            return names;
        };
        const auto headers = [&]
        {
            std::vector<std::string> texts;
            for (int slot = 2; slot <= 5; ++slot)
            {
                texts.push_back(window.Builder()
                                    .GetComponent("Effects_Slot" + std::to_string(slot) + "_Choice")
                                    ->GetText());
            }
            return texts;
        };
        const auto values = [&]
        {
            std::vector<int> indexes;
            for (const uint32_t id : slots)
            {
                indexes.push_back(ItemIndexOf(model.Find(id)->mValue, 6));
            }
            return indexes;
        };
        const std::vector<std::string> byDefault = {"Phaser", "Chorus", "Delay", "Overdrive"};
        EXPECT_EQ(shown(), byDefault);
        EXPECT_EQ(headers(), byDefault);

        // A phaser chain stored with the flanger in the other slots, then the
        // init chain: each shown as stored, nothing written back.
        model.mWrites.clear();
        load({1, 0, 0, 0});
        EXPECT_EQ(shown(), (std::vector<std::string>{"Phaser", "Flanger", "-", "-"}));
        EXPECT_EQ(headers(), (std::vector<std::string>{"Phaser", "Flanger", "Empty", "Empty"}));
        EXPECT_EQ(values(), (std::vector<int>{1, 0, 0, 0}));
        load({1, 2, 3, 5});
        EXPECT_EQ(shown(), byDefault);
        EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 5}));
        EXPECT_EQ(model.mWrites.size(), 8u) << "a load wrote more than its own values";

        // The player chooses the delay in the first chain slot: the third,
        // which held it, takes the phaser; no switch moves.
        auto* choice = dynamic_cast<Combobox*>(window.Builder().GetComponent("Effects_Slot2_Choice"));
        ASSERT_NE(choice, nullptr);
        model.mWrites.clear();
        choice->SelectParamIndex(3);
        EXPECT_EQ(values(), (std::vector<int>{3, 2, 1, 5}));
        EXPECT_EQ(shown(), (std::vector<std::string>{"Delay", "Chorus", "Phaser", "Overdrive"}));
        EXPECT_EQ(model.CheckGestures(), "");
        EXPECT_EQ(model.Find(model.IdOf("Delay On/Off"))->mValue, 0.0f);
        EXPECT_EQ(model.Find(model.IdOf("Phaser On/Off"))->mValue, 0.0f);

        // An effect's switch reads its state.
        auto* delaySwitch = dynamic_cast<Button*>(window.Builder().GetComponent("Switch_Delay_1"));
        ASSERT_NE(delaySwitch, nullptr);
        EXPECT_FALSE(delaySwitch->GetToggleState());
        EXPECT_EQ(delaySwitch->GetText(), "Off");
        std::unique_ptr<IParameterController> delayOn(
            model.CreateParameterController(model.IdOf("Delay On/Off"), nullptr, nullptr));
        delayOn->SetValue(false, 1.0f);
        EXPECT_TRUE(delaySwitch->GetToggleState());
        EXPECT_EQ(delaySwitch->GetText(), "On");

        load({1, 4, 4, 0});
        const juce::Image image = window.PaintSoftware();
        EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/product_stomps_" +
                                       (std::string(resolution) == "75%" ? "75" : "100") + ".png"));
        WindowChecks::ExpectComplete(window, image, std::string(resolution) == "100%");
    }
}

// Every drop-down with an arrow (the chain slots', the engine's fields)
// shows each of its items whole, squeezed at most a little, and ends its text
// before the arrow, at both sizes and in both skins.
TEST(ProductActions, DropDownsShowEveryItemWholeAndClearOfTheArrow)
{
    for (const char* skin : {"Dark", "Light"})
    {
        for (const char* resolution : {"100%", "75%"})
        {
            SCOPED_TRACE(std::string(skin) + " " + resolution);
            ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, skin));
            ASSERT_TRUE(window.Build()) << window.Error();
            std::vector<Combobox*> choices;
            std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
            {
                for (juce::Component* child : parent.getChildren())
                {
                    auto* choice = dynamic_cast<Combobox*>(child);
                    if (choice != nullptr && choice->GetDisplayDropDownArrow() && choice->GetNbParams() > 0)
                    {
                        choices.push_back(choice);
                    }
                    collect(*child);
                }
            };
            collect(window.View());
            ASSERT_GE(choices.size(), 6u) << "the four chain slots and the two engine fields";
            for (Combobox* choice : choices)
            {
                const std::string name = choice->getName().toStdString();
                const juce::Rectangle<float> arrow = choice->GetDropDownArrowBounds();
                ASSERT_FALSE(arrow.isEmpty()) << name;
                const int x = choice->GetTextX();
                const int w = choice->GetTextWidth();
                EXPECT_LE(static_cast<float>(x + w + 1), arrow.getX())
                    << name << ": the text may run to " << x + w << ", the arrow starts at " << arrow.getX();
                EXPECT_LE(arrow.getRight(), static_cast<float>(choice->getWidth() - 2)) << name;
                std::vector<std::string> shown = window.Model().Find(choice->GetParamIdFromIdx(0))->mItems;
                shown.push_back("Empty");
                for (const std::string& text : shown)
                {
                    const float natural = choice->GetFont().getStringWidthFloat(juce::String(text));
                    float drawn = natural;
                    if (choice->GetTextFitted())
                    {
                        juce::GlyphArrangement glyphs;
                        choice->LayoutFittedText(glyphs, text, x, choice->GetTextY(), w,
                                                 choice->GetTextHeight(), true);
                        EXPECT_EQ(glyphs.getNumGlyphs(), static_cast<int>(text.size()))
                            << name << ": " << text;
                        drawn = glyphs.getBoundingBox(0, -1, true).getWidth();
                        EXPECT_GE(drawn, 0.75f * natural) << name << ": " << text << " squeezed too much";
                    }
                    EXPECT_LE(drawn, static_cast<float>(w) + 0.5f) << name << ": " << text << " is cut";
                }
            }
        }
    }
}

namespace
{

// The amplifier's settings, in the order of its local presets' block.
const std::vector<std::string> kAmpSettings = {
    "Guitar Amp Bass",     "Guitar Amp Mid",           "Guitar Amp Trebble", "Guitar Amp Volume",
    "Guitar Amp Bright",   "Guitar Amp Reverb",        "Guitar Amp Speed",   "Guitar Amp Intensity",
    "Guitar Amp MvPulled", "Guitar Amp Master Volume", "Guitar Amp On Axis"};

void Press(SmartComponent& button)
{
    button.mouseDown(MouseEventFor(button));
    button.mouseUp(MouseEventFor(button));
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The name of the last parameter a section of the content description
// declares: its last "param", or the last instance of its last block of one
// unnamed parameter (the block's name and number, as the reader names it).
std::string LastDeclaredParam(const Vantrel::WrapperLib::XmlNode* section)
{
    const Vantrel::WrapperLib::XmlNode* last = section != nullptr ? section->last_node() : nullptr;
    while (last != nullptr && last->type() != rapidxml::node_element)
    {
        last = last->previous_sibling();
    }
    if (last == nullptr)
    {
        return {};
    }
    if (std::string(last->name()) == "param")
    {
        return last->first_attribute("name")->value();
    }
    const Vantrel::WrapperLib::XmlNode* inner = last->first_node("param");
    if (std::string(last->name()) != "block" || inner == nullptr || inner->next_sibling("param") != nullptr ||
        std::string(inner->first_attribute("name")->value()) != "" ||
        last->first_attribute("name_list") != nullptr)
    {
        ADD_FAILURE() << "a section ending in a " << last->name() << " this test cannot name";
        return {};
    }
    const long count = std::stol(last->first_attribute("nbblock")->value());
    const auto* first = last->first_attribute("firstblock");
    const long base = first != nullptr ? std::stol(first->value()) : 1;
    return std::string(last->first_attribute("name")->value()) +
           (count == 1 ? "" : std::to_string(base + count - 1));
}

// The stored values of a preset file; empty when it does not read.
std::vector<LocalPresetFiles::SStoredValue> StoredValues(const std::string& path, bool& factory)
{
    LocalPresetFiles::SOpenedFile file;
    size_t count = 0;
    std::vector<LocalPresetFiles::SStoredValue> values;
    if (LocalPresetFiles::Open(path, file) != LocalPresetFiles::kNoError ||
        LocalPresetFiles::Check(file.mRoot, count) != LocalPresetFiles::kNoError ||
        LocalPresetFiles::ReadValues(file.mRoot, count, values) != LocalPresetFiles::kNoError)
    {
        return {};
    }
    factory = LocalPresetFiles::IsFactory(file.mRoot);
    return values;
}

} // namespace

TEST(ProductActions, AbBoundsAreTheLastParametersOfTheirSections)
{
    std::string content = ReadText(CORVANA_CONTENT_FILE);
    std::string gui = ReadText(UiResourcesFolder() + "/Corvana_gui.xml");
    Vantrel::WrapperLib::XmlDocument contentDocument;
    contentDocument.parse<0>(&content[0]);
    Vantrel::WrapperLib::XmlDocument guiDocument;
    guiDocument.parse<0>(&gui[0]);
    const Vantrel::WrapperLib::XmlNode* ab =
        guiDocument.first_node("rootnode")->first_node("actions")->first_node("abcomparison");
    ASSERT_NE(ab, nullptr);
    std::map<std::string, std::string> bounds;
    for (const Vantrel::WrapperLib::XmlNode* p = ab->first_node("multiple_params"); p != nullptr;
         p = p->next_sibling("multiple_params"))
    {
        bounds[p->first_attribute("title")->value()] = p->first_attribute("param")->value();
    }
    const Vantrel::WrapperLib::XmlNode* root = contentDocument.first_node("rootnode");
    EXPECT_EQ(bounds["LastVSTParam"], LastDeclaredParam(root->first_node("vst")));
    EXPECT_EQ(bounds["LastInternalParam"], LastDeclaredParam(root->first_node("internal")));
    // Both name parameters of the content.
    FakeParamModel model;
    ASSERT_TRUE(model.LoadContent(CORVANA_CONTENT_FILE));
    const uint32_t lastHost = model.IdOf(bounds["LastVSTParam"]);
    const uint32_t lastInternal = model.IdOf(bounds["LastInternalParam"]);
    EXPECT_LT(lastHost, kInternalBit);
    ASSERT_NE(lastInternal, kInvalidId);
    EXPECT_EQ(lastInternal & kInternalBit, kInternalBit);
}

TEST(ProductActions, ToolbarComparesAndStepsTheAmplifierPresets)
{
    ProductWindow window(ProductOptions());
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    TestUIBuilder& builder = window.Builder();

    // A/B: the bass knob's change is kept in A while B shows the start, and copied over.
    auto* ab = dynamic_cast<ABComparison*>(builder.GetAction("AB_Comparison"));
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetParamIdFromIdx(size_t{0}), 0u);
    const uint32_t bass = model.IdOf("Guitar Amp Bass");
    ASSERT_NE(bass, kInvalidId);
    std::unique_ptr<IParameterController> knob(model.CreateParameterController(bass, nullptr, nullptr));
    const float start = model.Find(bass)->mValue;
    knob->SetValue(true, 0.8f);
    SmartComponent* abSwitch = builder.GetComponent("Toolbar_AB_Switch");
    SmartComponent* abCopy = builder.GetComponent("Toolbar_AB_Copy");
    ASSERT_NE(abSwitch, nullptr);
    ASSERT_NE(abCopy, nullptr);
    Press(*abSwitch);
    EXPECT_FLOAT_EQ(model.Find(bass)->mValue, start);
    Press(*abSwitch);
    EXPECT_FLOAT_EQ(model.Find(bass)->mValue, 0.8f);
    Press(*abCopy);
    Press(*abSwitch);
    EXPECT_FLOAT_EQ(model.Find(bass)->mValue, 0.8f);

    // The five generated factory presets, each applied to the amplifier by position.
    auto* amp = dynamic_cast<LocalPresetManager*>(builder.GetAction("Amp_LocalPresets"));
    ASSERT_NE(amp, nullptr);
    const std::vector<std::string>& factory = amp->GetFactoryPresetList();
    ASSERT_EQ(factory.size(), 5u);
    for (size_t p = 0; p < factory.size(); ++p)
    {
        SCOPED_TRACE(factory[p]);
        bool isFactory = false;
        const std::vector<LocalPresetFiles::SStoredValue> values =
            StoredValues(amp->GetPresetPathFromIdx(p), isFactory);
        EXPECT_TRUE(isFactory);
        ASSERT_EQ(values.size(), kAmpSettings.size());
        ASSERT_TRUE(amp->LoadPreset(p, 0)) << amp->GetErrorText();
        for (const LocalPresetFiles::SStoredValue& value : values)
        {
            const std::string& setting = kAmpSettings.at(static_cast<size_t>(value.mId));
            EXPECT_FLOAT_EQ(model.Find(model.IdOf(setting))->mValue,
                            LocalPresetFiles::ParseValue(value.mValue))
                << setting;
        }
        EXPECT_FALSE(amp->RemovePreset(p));
        EXPECT_EQ(amp->GetFactoryPresetList().size(), 5u);
    }
    // The on switch is no part of a preset.
    const uint32_t on = model.IdOf("Guitar Amp On");
    model.Write(on, 1.0f);

    // The arrows step through the list, wrapping around.
    ASSERT_TRUE(amp->LoadPreset(0, 0));
    SmartComponent* next = builder.GetComponent("Toolbar_Amp_Next");
    SmartComponent* previous = builder.GetComponent("Toolbar_Amp_Previous");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    bool isFactory = false;
    Press(*next);
    EXPECT_FLOAT_EQ(
        model.Find(bass)->mValue,
        LocalPresetFiles::ParseValue(StoredValues(amp->GetPresetPathFromIdx(1), isFactory).at(0).mValue));
    // Back past the first preset to the last one.
    Press(*previous);
    Press(*previous);
    EXPECT_FLOAT_EQ(
        model.Find(bass)->mValue,
        LocalPresetFiles::ParseValue(StoredValues(amp->GetPresetPathFromIdx(4), isFactory).at(0).mValue));
    EXPECT_FLOAT_EQ(model.Find(on)->mValue, 1.0f);
}

namespace
{

double Luminance(juce::Colour colour)
{
    const auto channel = [](uint8_t value)
    {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) +
           0.0722 * channel(colour.getBlue());
}

double Contrast(juce::Colour a, juce::Colour b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text area as drawn: its most common colour is the
// background, its pixel farthest from it the core of the glyphs.
double TextContrast(const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<uint32_t, int> counts;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            ++counts[image.getPixelAt(x, y).getARGB()];
        }
    }
    if (counts.empty())
    {
        return 0.0;
    }
    const auto background = std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    double best = 1.0;
    for (const auto& [argb, count] : counts)
    {
        best = std::max(best, Contrast(juce::Colour(argb), juce::Colour(background->first)));
    }
    return best;
}

} // namespace

// The texts a player reads first, the loaded preset's name among them, as
// rendered in both skins, stand out from what lies under them by at least
// 4.5 to 1.
TEST(ProductActions, NamedLabelsReachTheirContrastInBothSkins)
{
    const char* const labels[] = {
        "Section_Engine_Title",      "Section_Effects_Title", "Section_Output_Title",
        "Effects_Slot2_Choice",      "Effects_Slot5_Choice",  "Toolbar_Amp_Presets",
        "Knob_HammerHardness_Label", "Knob_Tuning_Label",     "Knob_PhaserRate_1_Label",
        "Combo_KeyboardModel_Label", "Switch_Phaser_1",       "Toolbar_Preset_Preset"};
    for (const char* skin : {"Dark", "Light"})
    {
        SCOPED_TRACE(skin);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", skin));
        ASSERT_TRUE(window.Build()) << window.Error();
        // A preset loaded: the bar shows its name, as the preset manager tells it after a load.
        auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(window.Builder().GetComponent("Preset Toolbar"));
        ASSERT_NE(toolbar, nullptr);
        window.Presets().mPresetState.mPreset.mId.mName = "Dark Felt";
        window.Presets().mPresetState.mModified = false;
        toolbar->OnCurrentPresetChanged();
        SmartComponent* name = window.Builder().GetComponent("Toolbar_Preset_Preset");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), "Dark Felt");
        const juce::Image image = window.PaintSoftware();
        EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/product_contrast_" + skin + ".png"));
        for (const char* name : labels)
        {
            SmartComponent* label = window.Builder().GetComponent(name);
            ASSERT_NE(label, nullptr) << name;
            bool visible = true;
            for (juce::Component* c = label; c != nullptr && c != &window.Base(); c = c->getParentComponent())
            {
                visible = visible && c->isVisible();
            }
            if (!visible)
            {
                ADD_FAILURE() << name << " is not showing";
                continue;
            }
            const juce::Rectangle<int> area = window.Base().getLocalArea(label, label->getLocalBounds());
            EXPECT_GE(TextContrast(image, area), 4.5) << name << " at " << area.toString();
        }
    }
}
