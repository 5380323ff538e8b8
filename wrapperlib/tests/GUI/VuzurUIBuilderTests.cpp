// The plug-in's UI builder: names to ids, controllers, the parameter
// selector's keyword and the parameter listing after a build.
#include "EditorParamsFixture.h"

#include "basictools/xml_tools/CException.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <rapidxml/rapidxml.hpp>

#include <fstream>

using namespace EditorTest;
using Vantrel::TestSupport::Ui::Log;

namespace
{

// Records the elements offered as parameter selectors.
class SelectorRecordingBuilder : public VuzurUIBuilder
{
public:
    using VuzurUIBuilder::VuzurUIBuilder;
    // Records the name before returning, so a test can tell which elements reached this hook. The
    // component it returns is non-null, which separates a selector from an element the builder
    // declined.
    SmartComponent* CreateParamSelector(const Vantrel::WrapperLib::XmlNode*, const std::string& name) override
    {
        mSelectors.push_back(name);
        return new SmartComponent(name);
    }
    std::vector<std::string> mSelectors;
};

} // namespace

TEST_F(EditorParamsTest, BuilderResolvesNamesInItsSlot)
{
    const uint32_t host = AddHost(Describe("Tone", true, false, true), 0.0f);
    // Bound by reference on purpose: a copy would take the internal descriptor and leave the
    // shared array without it.
    auto& desc = Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0);
    desc.AddInternalDescriptor(Describe("GUI Size", false, false, false, {"75%", "100%"}));
    // Starts as true so that a write by the first lookup, which finds a host parameter, would
    // show.
    bool internal = true;
    EXPECT_EQ(mBuilder->GetParamIdFromName("Knob", "Tone", internal), host);
    EXPECT_TRUE(internal) << "the flag is left alone outside strict mode";
    EXPECT_EQ(mBuilder->GetParamIdFromName("Knob", "GUI Size", internal), kInternalBit);
    EXPECT_EQ(mBuilder->GetParamIdFromName("Knob", "Nope", internal), kUnknownId);

    mBuilder->SetStrictNames(true);
    // Cleared before each strict lookup, so a true afterwards can only come from the call itself.
    internal = false;
    EXPECT_EQ(mBuilder->GetParamIdFromName("Knob", "GUI Size", internal), kInternalBit);
    EXPECT_TRUE(internal);
    internal = false;
    EXPECT_THROW(mBuilder->GetParamIdFromName("Knob", "Nope", internal), Vantrel::CException);
    mBuilder->SetStrictNames(false);
    EXPECT_EQ(mBuilder->GetParamIdFromName("Knob", "Nope", internal), kUnknownId);
}

TEST_F(EditorParamsTest, EveryBindingGetsAControllerOfItsOwn)
{
    const uint32_t id = AddHost(Describe("Tone", true, false, true), 0.0f);
    // The caller owns the raw pointer it gets back. Both controllers stay alive together, because
    // a freed first one could lend its address to the second and spoil the pointer comparison.
    std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> first(
        mBuilder->CreateParameterController(id, nullptr, nullptr));
    std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> second(
        mBuilder->CreateParameterController(id, nullptr, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Different origin codes let two bindings of the same id be told apart. The reference casts
    // throw if the builder returns another controller type, which fails the test.
    EXPECT_NE(dynamic_cast<VuzurGuiParamController&>(*first).GetOriginCode(),
              dynamic_cast<VuzurGuiParamController&>(*second).GetOriginCode());
    // An id without a descriptor still gets one (the fallback).
    std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> none(
        mBuilder->CreateParameterController(12345, nullptr, nullptr));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->IsValid());
}

TEST_F(EditorParamsTest, OnlyTheExactKeywordMakesAParameterSelector)
{
    SelectorRecordingBuilder builder(mPresets, mManager, mRoot.get(), 0);
    // RapidXML parses in place and its nodes point into this buffer, so it has to be writable and
    // outlive the document.
    char text[] =
        "<r><param-selector name=\"A\"/><Param-Selector name=\"B\"/><param-selectors name=\"C\"/></r>";
    rapidxml::xml_document<char> document;
    document.parse<0>(text);
    // Declined elements are stored as null, which keeps index 0, 1 and 2 in step with A, B and C.
    std::vector<std::unique_ptr<SmartComponent>> made;
    for (auto* element = document.first_node()->first_node(); element != nullptr;
         element = element->next_sibling())
    {
        made.emplace_back(builder.CreateCustomComponent(element, element->first_attribute("name")->value()));
    }
    EXPECT_EQ(builder.mSelectors, std::vector<std::string>{"A"});
    EXPECT_NE(made[0], nullptr);
    EXPECT_EQ(made[1], nullptr);
    EXPECT_EQ(made[2], nullptr);
}

TEST_F(EditorParamsTest, ABuildDumpsTheParametersWhenAsked)
{
    AddHost(Describe("Tone", true, false, true), 0.5f);
    Vantrel::TestSupport::TempFolder temp;
    // Moves the user folders into the temporary folder, so the dump path below is inside it.
    Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
    const std::string dump = folders.DataHome() + "/Vantrel/logs/param.txt";
    const std::string description =
        temp.WriteFile("Test_gui.xml", "<rootnode><components></components></rootnode>");
    {
        // Clears a value inherited from the environment, which could otherwise cause a dump here.
        Vantrel::TestSupport::ScopedEnvVar off("CORVANA_DUMP_PARAMS", std::nullopt);
        mBuilder->BuildUI(description, "Test", false);
        EXPECT_FALSE(std::ifstream(dump).good());
    }
    // The value "0" still produces the dump, so the variable's presence decides and not its value.
    Vantrel::TestSupport::ScopedEnvVar on("CORVANA_DUMP_PARAMS", "0");
    mBuilder->BuildUI(description, "Test", false);
    // The comparison is exact, so the column padding belongs to the expected text.
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(dump),
              "Param: Tone                 - Id:0      - Val: 0.5   \n");
}
