// The parameter copier's block layout, clipboard and paste rules, and the
// copy selector's row of icons.
#include "actions/CopySelector.h"
#include "actions/ParamCopier.h"

#include "testsupport/AllocationCounter.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/CopyIcon.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

std::string Params(std::initializer_list<const char*> names)
{
    std::string text;
    for (const char* name : names)
    {
        text += std::string("<multiple_params param=\"") + name + "\"/>";
    }
    return text;
}

class Copying : public ::testing::Test
{
protected:
    // Three selectors (ids 1..3), three blocks of two values (ids 10..15) and
    // a target index of four items (id 20).
    void SetUp() override
    {
        Log().Clear();
        for (uint32_t i = 1; i <= 3; ++i)
        {
            mModel.Add(i, "Sel" + std::to_string(i), {}, 0.0f);
        }
        for (uint32_t id = 10; id <= 15; ++id)
        {
            mModel.Add(id, "V" + std::to_string(id), {}, static_cast<float>(id) / 100.0f).mDefault = 0.5f;
        }
        mModel.Add(20, "Target", {"none", "1", "2", "3"}, 0.0f);
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mProbe = &mSnippet->Add<ProbeComponent>("Probe");
    }
    // The copier's signals go to the probe unless quiet (the probe's record allocates).
    ParamCopier& Make(const std::string& flags, const std::string& title = "Copier", bool quiet = false)
    {
        EXPECT_TRUE(mSnippet->Build(
            R"(<actions><param_copier title=")" + title + R"(" selectors_count="3" )" + flags + ">" +
            Params({"Sel1", "Sel2", "Sel3", "V10", "V11", "Target"}) + "</param_copier></actions>"))
            << mSnippet->Error();
        auto& copier = *mSnippet->Action<ParamCopier>(title);
        if (quiet)
        {
            return copier;
        }
        for (const char* signal : {"CopySignal", "PasteSignal"})
        {
            EXPECT_TRUE(SignalConnector(&copier, mProbe).Connect(signal, "Record_e_void_int"));
        }
        EXPECT_TRUE(SignalConnector(&copier, mProbe).Connect("PasteSignalVoid", "Record_e_void_void"));
        return copier;
    }
    std::vector<float> Blocks()
    {
        std::vector<float> values;
        for (uint32_t id = 10; id <= 15; ++id)
        {
            values.push_back(mModel.Find(id)->mValue);
        }
        return values;
    }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    ProbeComponent* mProbe = nullptr;
};

} // namespace

TEST_F(Copying, BlocksAreLaidOutWithTheirJumpAndTheClipboardIsBounded)
{
    EXPECT_EQ(ParamCopier::ExpandParamIds({1, 2, 3, 100, 102, 9}, 3, 2),
              (std::vector<uint32_t>{1, 2, 3, 100, 101, 102, 105, 106, 107, 110, 111, 112, 9}));
    struct SCase
    {
        std::string mElement;
        std::string mMessage;
    };
    const SCase cases[] = {
        {R"(<param_copier title="C" selectors_count="4">)" +
             Params({"Sel1", "Sel2", "Sel3", "V10", "V11", "Target"}) + "</param_copier>",
         "[ParamCopier] invalid number of parameters :6"},
        {R"(<param_copier title="C" selectors_count="1">)" + Params({"Sel1", "V11", "V10", "Target"}) +
             "</param_copier>",
         "[ParamCopier] invalid block size : 0"},
        {R"(<param_copier title="C" selectors_count="2">)" + Params({"Sel1", "Sel2", "0", "4095", "Target"}) +
             "</param_copier>",
         "[ParamCopier] invalid block size : 4096"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(mSnippet->Build("<actions>" + c.mElement + "</actions>")) << c.mElement;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mElement;
    }
}

TEST_F(Copying, CopiesSelectedBlocksAndPastesByIndexOrIntoTheSelected)
{
    ParamCopier& copier = Make("");
    // An empty clipboard: Paste does nothing at all, PasteAtIndex only signals.
    copier.Paste();
    EXPECT_TRUE(mProbe->Calls().empty());
    copier.PasteAtIndex(0, true);
    EXPECT_EQ(mProbe->Calls(), std::vector<std::string>{"Record_e_void_void()"});
    EXPECT_TRUE(mModel.mWrites.empty());
    mProbe->ClearCalls();

    mModel.Find(1)->mValue = 1.0f;
    mModel.Find(2)->mValue = 0.5f; // selected for pasting, not for copying
    mModel.Find(3)->mValue = 1.0f;
    copier.Copy();
    EXPECT_EQ(copier.GetCount(), 4);
    EXPECT_EQ(mProbe->Calls(), (std::vector<std::string>{"Record_e_void_int(0)", "Record_e_void_int(2)"}));
    mProbe->ClearCalls();
    copier.PasteAtIndex(0, false);
    EXPECT_EQ(Blocks(), (std::vector<float>{0.10f, 0.11f, 0.14f, 0.15f, 0.14f, 0.15f}));
    EXPECT_EQ(mProbe->Calls(), (std::vector<std::string>{"Record_e_void_int(0)", "Record_e_void_int(1)"}));
    EXPECT_TRUE(mModel.mWrites.back().mNotify);
    // "Paste" takes the target index minus the leading empty item.
    mModel.Find(20)->mValue = 1.0f; // item 3: block 2
    copier.Paste();
    EXPECT_EQ(Blocks(), (std::vector<float>{0.10f, 0.11f, 0.14f, 0.15f, 0.10f, 0.11f}));

    ParamCopier& selected = Make("paste-in-selected=\"1\"", "Selected");
    mModel.Find(10)->mValue = 0.7f;
    selected.CopyAtIndex(0, false);
    selected.PasteAtIndex(0, false);
    EXPECT_EQ(Blocks(), (std::vector<float>{0.7f, 0.11f, 0.7f, 0.11f, 0.7f, 0.11f}));
}

TEST_F(Copying, ResetCopiesDefaultsAndCopyingNeverAllocates)
{
    ParamCopier& copier = Make("reset=\"1\"", "Copier", true);
    mModel.Find(2)->mValue = 1.0f;
    CORVANA_EXPECT_NO_ALLOCATION(copier.Copy());
    copier.PasteAtIndex(0, false);
    EXPECT_EQ(Blocks(), (std::vector<float>{0.5f, 0.5f, 0.12f, 0.13f, 0.14f, 0.15f}));
}

TEST_F(Copying, DataBlocksUpTo1280BytesAreCopied)
{
    mModel.AddData(10, "V10", std::vector<uint8_t>(1280, 7));
    mModel.AddData(11, "V11", {1, 2, 3});
    mModel.AddData(12, "V12", std::vector<uint8_t>(1281, 9));
    mModel.AddData(13, "V13", {4});
    ParamCopier& copier = Make("is_data=\"1\"", "Copier", true);
    mModel.Find(1)->mValue = 1.0f;
    CORVANA_EXPECT_NO_ALLOCATION(copier.CopyAtIndex(0, true));
    EXPECT_EQ(copier.GetCount(), 2);
    copier.PasteAtIndex(2, false);
    EXPECT_EQ(mModel.Find(14)->mBytes, std::vector<uint8_t>(1280, 7));
    EXPECT_EQ(mModel.Find(15)->mBytes, (std::vector<uint8_t>{1, 2, 3}));
    // Over the limit: the block stops there and says why.
    EXPECT_FALSE(copier.CopyAtIndex(1, false));
    EXPECT_TRUE(
        Log().Contains("[ CopyAtIndex ] [Param Copier] : param data is bigger than max allowed : 1281"));
    // A float parameter in data mode is refused.
    mModel.Add(13, "V13", {}, 0.2f);
    EXPECT_FALSE(copier.CopyAtIndex(1, false));
}

TEST_F(Copying, CopySelectorRowOfIcons)
{
    mModel.Add(30, "Selection", {"none", "1", "2", "3", "4"}, 0.0f);
    std::string params = "<multiple_params param=\"Selection\"/>";
    for (int i = 1; i <= 4; ++i)
    {
        mModel.Add(static_cast<uint32_t>(30 + i), "Toggle" + std::to_string(i), {}, 0.0f);
        mModel.Add(static_cast<uint32_t>(40 + i), "Group" + std::to_string(i), {}, 0.0f);
        mSnippet->Own(std::make_unique<CopyIcon>("Icon" + std::to_string(i), i, false, true));
    }
    for (int i = 1; i <= 4; ++i)
    {
        params += "<multiple_params param=\"Toggle" + std::to_string(i) + "\"/>";
    }
    for (int i = 1; i <= 4; ++i)
    {
        params += "<multiple_params param=\"Group" + std::to_string(i) + "\"/>";
    }
    ASSERT_TRUE(mSnippet->Build(
        R"(<actions><copyselector title="Row" nb-components="4" show-on-copy="1" copy-text="Copy"
        copied-text="Copied" paste-text="Paste">)" +
        params +
        R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>
        <component name="Icon4"/></copyselector></actions>)"))
        << mSnippet->Error();
    auto& row = *mSnippet->Action<CopySelector>("Row");
    ASSERT_TRUE(SignalConnector(&row, mProbe).Connect("TrigCopy", "Record_e_void_void"));
    auto icon = [&](int i) -> CopyIcon&
    { return *dynamic_cast<CopyIcon*>(mSnippet->Component("Icon" + std::to_string(i))); };
    row.onSmartComponentClicked(&icon(2), MouseEventFor(icon(2)));
    EXPECT_EQ(mProbe->Calls(), std::vector<std::string>{"Record_e_void_void()"});
    EXPECT_EQ(mModel.Find(30)->mValue, 0.5f);
    EXPECT_EQ(mModel.Find(32)->mValue, 1.0f);
    EXPECT_EQ(mModel.Find(31)->mValue, 0.0f);
    EXPECT_EQ(icon(2).GetText(), "Copied");
    EXPECT_EQ(icon(1).GetText(), "Paste");
    EXPECT_TRUE(icon(2).IsFlashing());
    EXPECT_TRUE(icon(4).isVisible());
    row.onSmartComponentClicked(&icon(4), MouseEventFor(icon(4)));
    EXPECT_EQ(mModel.Find(30)->mValue, 1.0f);
    SFunctionInfo done;
    ASSERT_TRUE(row.GetSlot("PasteDone", done));
    boost::any_cast<std::function<void()>>(done.mFunction)();
    EXPECT_TRUE(icon(4).IsFlashing());
    EXPECT_EQ(mModel.Find(30)->mValue, 0.0f);
    EXPECT_EQ(icon(2).GetText(), "Copy");
    EXPECT_EQ(row.GetMode(), 0);
    // The flash runs three ramps of 26 ticks, then hides the icon again.
    for (int tick = 0; tick < 78; ++tick)
    {
        icon(4).timerCallback();
    }
    EXPECT_FALSE(icon(4).IsFlashing());
    EXPECT_FALSE(icon(4).isVisible());

    // Group flags 1 and 3: choosing icon 3 as the paste target turns toggles 1 and 3 on.
    std::unique_ptr<IParameterController> writer(mModel.CreateParameterController(41, nullptr, nullptr));
    writer->SetValue(false, 1.0f);
    writer.reset(mModel.CreateParameterController(43, nullptr, nullptr));
    writer->SetValue(false, 1.0f);
    row.onSmartComponentClicked(&icon(2), MouseEventFor(icon(2)));
    row.onSmartComponentClicked(&icon(3), MouseEventFor(icon(3)));
    EXPECT_EQ(mModel.Find(31)->mValue, 1.0f);
    EXPECT_EQ(mModel.Find(32)->mValue, 0.0f);
    EXPECT_EQ(mModel.Find(33)->mValue, 1.0f);

    // An icon numbered outside the row writes the selection only.
    auto stray = std::make_unique<CopyIcon>("Stray", 9);
    row.onSmartComponentClicked(stray.get(), MouseEventFor(*stray));

    EXPECT_FALSE(mSnippet->Build("<actions><copyselector title=\"R2\">" + params +
                                 R"(<component name="Ghost"/></copyselector></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[Copy Selector] Component Ghost does not exist.");
    EXPECT_FALSE(mSnippet->Build("<actions><copyselector title=\"R2\">" + params +
                                 R"(<component name="Probe"/></copyselector></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[Copy Selector] Component Probe is not an CopyIcon.");
}
