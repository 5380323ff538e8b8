#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

TEST(FactoryRows, TablesAndRegistration)
{
    const auto& components = GetComponentRows();
    const auto& actions = GetActionRows();
    ASSERT_EQ(components.size(), 144u);
    ASSERT_EQ(actions.size(), 42u);
    std::set<std::string> names;
    for (const auto& row : components)
    {
        names.insert(row.mKeyword);
        EXPECT_EQ(FindComponentRow(row.mKeyword), &row) << row.mKeyword;
    }
    EXPECT_EQ(names.size(), 144u);
    names.clear();
    for (const auto& row : actions)
    {
        names.insert(row.mKeyword);
        EXPECT_EQ(FindActionRow(row.mKeyword), &row) << row.mKeyword;
    }
    EXPECT_EQ(names.size(), 42u);

    const struct
    {
        const char* keyword;
        bool childrenNotBuilt;
        ESlotRule rule;
    } componentCases[] = {
        {"knob", true, ESlotRule::kNone},
        {"fader", true, ESlotRule::kNone},
        {"button", false, ESlotRule::kNone},
        {"aboutpanel", false, ESlotRule::kPlaceholderInSlot},
        {"presetbrowser", false, ESlotRule::kPlaceholderInSlot},
        {"browser_toolbar_preset", false, ESlotRule::kNoChildrenInSlot},
        {"param-eq", false, ESlotRule::kDeprecatedInQuillaneSlot},
        {"preset-save-popup", false, ESlotRule::kPlaceholderInQuillaneSlot},
        {"localpresetcombobrowser_controlled", false, ESlotRule::kNone},
    };
    for (const auto& row : componentCases)
    {
        const SComponentRow* found = FindComponentRow(row.keyword);
        ASSERT_NE(found, nullptr) << row.keyword;
        EXPECT_EQ(found->mChildrenNotBuilt, row.childrenNotBuilt) << row.keyword;
        EXPECT_EQ(found->mSlotRule, row.rule) << row.keyword;
    }
    EXPECT_EQ(FindComponentRow("localpresetcombobrowser_controlle"), nullptr);
    EXPECT_EQ(FindComponentRow("Knob"), nullptr);
    EXPECT_EQ(FindComponentRow(""), nullptr);
    EXPECT_EQ(FindActionRow("tabbed_group")->mKind, EActionKind::kTabbedGroup);
    EXPECT_EQ(FindActionRow("env_tabbed_group")->mKind, EActionKind::kPlain);
    EXPECT_EQ(FindActionRow("knob-mover")->mKind, EActionKind::kNeedsComponent);
    EXPECT_EQ(FindActionRow("discrete_param_converter")->mKind, EActionKind::kParamConverter);
    EXPECT_EQ(FindActionRow("connect"), nullptr);

    FactoryRegistry& registry = FactoryRegistry::Get();
    EXPECT_FALSE(
        registry.RegisterComponent("no-such-widget", [](const SCreationContext&) { return nullptr; }));
    EXPECT_FALSE(registry.RegisterAction("discrete_signal_converter",
                                         [](const SCreationContext&) { return nullptr; }));
    EXPECT_FALSE(
        registry.RegisterDiscreteConverter("layout", [](const SCreationContext&) { return nullptr; }));
    EXPECT_EQ(registry.FindComponentCreator("no-such-widget"), nullptr);
    EXPECT_EQ(registry.FindActionCreator("discrete_signal_converter"), nullptr);
    ASSERT_TRUE(registry.RegisterComponent("spinner", [](const SCreationContext&) { return nullptr; }));
    EXPECT_NE(registry.FindComponentCreator("spinner"), nullptr);
    registry.UnregisterComponent("spinner");
    EXPECT_EQ(registry.FindComponentCreator("spinner"), nullptr);
}
