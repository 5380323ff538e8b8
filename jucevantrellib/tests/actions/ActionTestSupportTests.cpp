// The test support that the action and dialog tests share: the scripted
// menu runner, the bound and quarantined probes, the fake preset manager
// and the snippet builder's error texts.
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/UiTestSupport.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vantrel::TestSupport::Ui;
using Vantrel::JuceVantrelLib::DeclarativeUI::IMenuRunner;
using Vantrel::JuceVantrelLib::DeclarativeUI::SignalConnector;

// Drives the shared test doubles directly, one test per helper, and checks what they record and
// answer. Two of them reach beyond their own object: the menu runner stands in for the global one
// while it is in scope, and the quarantine keeps count of blocks across probes. The others are
// local to their test and are read back through their recorded calls or public fields.
TEST(ScriptedMenuRunner, RecordsEveryEntryAndAnswersFromItsQueue)
{
    juce::PopupMenu sub;
    // The submenu is filled before it is attached, because addSubMenu takes the menu by value and
    // would miss later items.
    sub.addItem(20, "Inner");
    juce::PopupMenu menu;
    menu.addSectionHeader("Groups");
    menu.addItem(1, "Group 1", true, true);
    menu.addItem(2, "Group 2", false, false);
    menu.addSeparator();
    menu.addSubMenu("More", sub);
    menu.addItem(3, "Create New group");
    juce::Component target;
    {
        ScriptedMenuRunner menus;
        EXPECT_EQ(&IMenuRunner::Get(), &menus);
        menus.Choose("Create New group");
        // Item 2 is disabled, yet choosing it by id still answers 2: the runner does not check
        // whether an entry can be picked.
        menus.Choose(2);
        EXPECT_EQ(IMenuRunner::Get().Show(menu, &target), 3);
        EXPECT_EQ(IMenuRunner::Get().Show(menu, nullptr), 2);
        EXPECT_EQ(IMenuRunner::Get().Show(menu, nullptr), 0); // nothing queued: dismissed
        // A text that matches no entry answers 0, like a dismissal, and still counts as a shown
        // menu, hence four answers below.
        menus.Choose("Missing");
        EXPECT_EQ(IMenuRunner::Get().Show(menu, nullptr), 0);
        EXPECT_EQ(menus.Count(), 4u);
        EXPECT_EQ(menus.mTargets[0], &target);
        EXPECT_EQ(menus.mAnswers, (std::vector<int>{3, 2, 0, 0}));
        EXPECT_EQ(menus.LastText(),
                  (std::vector<std::string>{"# Groups", "1 Group 1 [ticked]", "2 Group 2 [disabled]", "---",
                                            "0 More", "  20 Inner", "3 Create New group"}));
    }
    EXPECT_EQ(dynamic_cast<ScriptedMenuRunner*>(&IMenuRunner::Get()), nullptr);
}

TEST(QuarantinedProbe, DeletedBlocksArePoisonedAndNeverReused)
{
    auto* first = new QuarantinedProbe("First");
    const void* block = first;
    // Compared relative to this count, since other tests may have quarantined blocks already.
    const size_t before = QuarantinedBlocks();
    delete first;
    EXPECT_TRUE(IsQuarantined(block));
    EXPECT_EQ(QuarantinedBlocks(), before + 1);
    unsigned char pattern[sizeof(void*)];
    // Reading after the delete relies on the quarantine still holding the block.
    std::memcpy(pattern, block, sizeof pattern);
    for (unsigned char byte : pattern)
    {
        EXPECT_EQ(byte, 0xDB);
    }
    std::unique_ptr<QuarantinedProbe> second(new QuarantinedProbe("Second"));
    EXPECT_NE(static_cast<const void*>(second.get()), block);
    EXPECT_FALSE(IsQuarantined(second.get()));
}

TEST(BoundProbe, EmitsTheChangedParameterWithItsValue)
{
    FakeParamModel model;
    model.Add(5, "Drive", {}, 0.25f);
    // Runs before the probe exists, so nothing delivered here can end up in its updates.
    DeliverUpdatesToViews(model);
    BoundProbe bound("Bound", &model, {5});
    ProbeComponent listener("Listener");
    ASSERT_TRUE(
        SignalConnector(&bound, &listener)
            .Connect("ParameterValueChangedWithParamId",
                     ProbeComponent::SlotName(Vantrel::JuceVantrelLib::DeclarativeUI::e_void_int_float)));
    // A second controller on parameter 5 makes the change, so the probe hears of it from outside.
    // The update is there as soon as SetValue returns, with no further delivery call.
    std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> other(
        model.CreateParameterController(5, nullptr, nullptr));
    other->SetValue(false, 0.5f);
    EXPECT_EQ(bound.mUpdates, std::vector<uint32_t>{5});
    EXPECT_EQ(listener.Calls(), std::vector<std::string>{"Record_e_void_int_float(5,0.5)"});
}

TEST(FakePresetManager, LogsPartCopiesAndKeepsPreferencesAndFlags)
{
    FakePresetManager presets;
    EXPECT_FALSE(presets.IsPresetLoading());
    presets.mLoading = true;
    EXPECT_TRUE(presets.IsPresetLoading());
    EXPECT_TRUE(presets.CopyPart(1, 3));
    // A refused copy is logged all the same, so the pair 2, 2 appears in the list.
    presets.mCopyPartAnswer = false;
    EXPECT_FALSE(presets.CopyPart(2, 2));
    EXPECT_EQ(presets.mCopiedParts, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 2}}));
    float value = -1.0f;
    EXPECT_FALSE(presets.GetPreferenceValue("Zoom", value));
    EXPECT_EQ(presets.SetPreferenceValue("Zoom", 2.0f), 2.0f);
    EXPECT_TRUE(presets.GetPreferenceValue("Zoom", value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(presets.GetModifiedMarker(), "");
    presets.SetModified(true);
    EXPECT_EQ(presets.GetModifiedMarker(), "*");
}

TEST(ActionsSnippet, SplitsExceptionTexts)
{
    using Split = std::pair<std::string, std::string>;
    // Only the trailing group with the line number is cut off; the earlier (A) stays in the
    // message.
    EXPECT_EQ(SplitExceptionText("Connector src (A) not found(actions/X::Line 12)"),
              (Split{"Connector src (A) not found", "actions/X"}));
    // The location has parentheses of its own, so cutting at the last opening one would split
    // operator() in two.
    EXPECT_EQ(SplitExceptionText("[NODE] Unknown node b(operator()::Line 3)"),
              (Split{"[NODE] Unknown node b", "operator()"}));
    EXPECT_EQ(SplitExceptionText("plain"), (Split{"plain", ""}));

    FakeParamModel model;
    ActionsSnippet snippet(model);
    EXPECT_FALSE(snippet.Build(R"(<actions><signal_dispatcher/></actions>)"));
    EXPECT_EQ(snippet.ErrorMessage(), "Attribute (title) required not defined");
    EXPECT_EQ(snippet.ErrorLocation(), "UIBuilder.cpp");
}
