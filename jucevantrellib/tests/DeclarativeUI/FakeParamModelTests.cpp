#include "FakeParamModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

using namespace Vantrel::TestSupport::Ui;

namespace
{

IViewControlled* View(uintptr_t n)
{
    return reinterpret_cast<IViewControlled*>(n);
}

} // namespace

TEST(FakeParamModel, ControllersStoreWritesAndTellTheOtherViews)
{
    FakeParamModel model;
    model.Add(1, "Drive", {"Off", "Low", "High"}, 0.5f).mDescription = "how hard";
    model.Add(2, "Tone");
    std::unique_ptr<IParameterController> a(model.CreateParameterController(1, nullptr, View(0xA0)));
    std::unique_ptr<IParameterController> b(model.CreateParameterController(1, nullptr, View(0xB0)));
    std::unique_ptr<IParameterController> c(model.CreateParameterController(1, nullptr, nullptr));
    std::unique_ptr<IParameterController> none(model.CreateParameterController(9, nullptr, View(0xC0)));

    EXPECT_TRUE(a->IsValid());
    EXPECT_TRUE(a->IsDiscrete());
    EXPECT_EQ(a->GetNbItems(), 3);
    EXPECT_EQ(a->GetItemIndex(), 1);
    EXPECT_EQ(a->GetValueText(), "Low");
    EXPECT_EQ(a->GetDescription(), "how hard");
    EXPECT_EQ(a->GetParamId(), 1u);
    EXPECT_FALSE(none->IsValid());
    EXPECT_THROW(none->GetValue(), std::out_of_range);
    EXPECT_EQ(none->GetNbItems(), 0);

    a->SetValue(false, 1.0f);
    EXPECT_EQ(b->GetValue(), 1.0f);
    EXPECT_EQ(b->GetItemIndex(), 2);
    ASSERT_EQ(model.mViewUpdates.size(), 1u);
    EXPECT_EQ(model.mViewUpdates[0].mView, View(0xB0));
    model.mViewUpdates.clear();
    c->SetValue(true, 0.0f);
    ASSERT_EQ(model.mViewUpdates.size(), 2u);
    EXPECT_EQ(model.mViewUpdates[0].mView, View(0xA0));
    EXPECT_EQ(model.mViewUpdates[1].mView, View(0xB0));
    model.mViewUpdates.clear();
    const uint8_t bytes[] = {1, 2, 3};
    b->SetData({bytes, sizeof bytes}, true);
    ASSERT_EQ(model.mViewUpdates.size(), 2u);
    EXPECT_EQ(model.mViewUpdates[0].mView, View(0xA0));
    EXPECT_EQ(model.mViewUpdates[1].mView, View(0xB0));
    EXPECT_EQ(model.Find(1)->mBytes, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(model.mWrites.size(), 3u);
    EXPECT_EQ(model.mWrites[0].mWriter, a.get());
    EXPECT_TRUE(model.mWrites[2].mIsData);

    // Rebinding moves the registration.
    model.mViewUpdates.clear();
    model.UpdateParameterController(b.get(), 2);
    model.UpdateParameterController(nullptr, 2);
    a->SetValue(false, 0.5f);
    EXPECT_TRUE(model.mViewUpdates.empty());
    c->SetValue(false, 0.25f);
    // Controller c has no view; a has one and is not the writer.
    ASSERT_EQ(model.mViewUpdates.size(), 1u);
    EXPECT_EQ(model.mViewUpdates[0].mView, View(0xA0));
    EXPECT_EQ(b->GetName(), "Tone");
    none.reset();
    EXPECT_EQ(model.LiveControllers(), 3u);
}

TEST(FakeParamModel, DataParametersFlagsAndTheWriteLog)
{
    FakeParamModel model;
    SFakeParam& block = model.AddData(3, "Block", {'a', 'b', 0, 'c'});
    block.mResetable = false;
    block.mBypass = true;
    model.Add(4, "Level").mPresetRelevant = false;
    std::unique_ptr<IParameterController> data(model.CreateParameterController(3, nullptr, View(0xA0)));
    std::unique_ptr<IParameterController> level(model.CreateParameterController(4, nullptr, View(0xB0)));
    std::unique_ptr<IParameterController> none(model.CreateParameterController(9, nullptr, nullptr));

    EXPECT_TRUE(data->IsDataParameter());
    EXPECT_EQ(data->GetData().mSize, 4u);
    EXPECT_EQ(data->GetDataAsString(), "ab");
    EXPECT_FALSE(data->IsResetable());
    EXPECT_TRUE(data->IsBypass());
    EXPECT_TRUE(data->IsPresetRelevant());
    EXPECT_FALSE(level->IsDataParameter());
    EXPECT_EQ(level->GetData().mSize, 0u);
    EXPECT_EQ(level->GetDataAsString(), "");
    EXPECT_FALSE(level->IsPresetRelevant());
    EXPECT_FALSE(none->IsDataParameter());
    EXPECT_EQ(none->GetData().mData, nullptr);

    level->SetValue(true, 0.25f);
    const uint8_t bytes[] = {7, 8};
    data->SetData({bytes, sizeof bytes}, false);
    level->SetValue(false, 0.5f);
    const std::vector<SFakeWrite> writes = model.WritesOf(4);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(writes[0].mNotify);
    EXPECT_EQ(writes[1].mValue, 0.5f);
    EXPECT_EQ(writes[1].mWriter, level.get());
    ASSERT_EQ(model.WritesOf(3).size(), 1u);
    EXPECT_EQ(model.WritesOf(3)[0].mBytes, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(data->GetData().mSize, 2u);
}

// A content description's data parameters load as data, with their size.
TEST(FakeParamModel, ContentDataParametersKeepTheirBlocks)
{
    FakeParamModel model;
    ASSERT_TRUE(model.LoadContent(CORVANA_MOD_FIXTURE_CONTENT));
    const uint32_t modulated = model.IdOf("Modulated Values");
    ASSERT_NE(modulated, kInvalidId);
    EXPECT_TRUE(model.Find(modulated)->mIsData);
    EXPECT_EQ(model.Find(modulated)->mBytes, std::vector<uint8_t>(12, 0));
    EXPECT_EQ(model.Find(model.IdOf("ParamIdMidiAssignmentChanged"))->mBytes.size(), 24u);
    const SFakeParam* cutoff = model.Find(model.IdOf("Cutoff"));
    EXPECT_FALSE(cutoff->mIsData);
    EXPECT_TRUE(cutoff->mBytes.empty());
    std::unique_ptr<IParameterController> block(model.CreateParameterController(modulated, nullptr, nullptr));
    EXPECT_TRUE(block->IsDataParameter());
    EXPECT_EQ(block->GetData().mSize, 12u);
}

TEST(FakeParamModel, GestureCheckAndAssignmentAnswer)
{
    FakeParamModel model;
    model.Add(1, "Switch", {"Off", "On"});
    model.Add(2, "Other");
    std::unique_ptr<IParameterController> one(model.CreateParameterController(1, nullptr, nullptr));
    std::unique_ptr<IParameterController> two(model.CreateParameterController(2, nullptr, nullptr));
    EXPECT_EQ(model.CheckGestures(), "");

    one->BeginEdit();
    one->SetValue(true, 1.0f);
    one->EndEdit();
    EXPECT_EQ(model.CheckGestures(), "");

    one->BeginEdit();
    two->SetValue(true, 1.0f); // covered by a gesture, not its own
    one->EndEdit();
    EXPECT_EQ(model.CheckGestures(false), "");
    EXPECT_EQ(model.CheckGestures(), "write outside a gesture at entry 4 (id 2)");

    model.mWrites.clear();
    one->SetValue(true, 0.0f);
    EXPECT_EQ(model.CheckGestures(), "write outside a gesture at entry 0 (id 1)");
    model.mWrites.clear();
    one->EndEdit();
    EXPECT_EQ(model.CheckGestures(), "EndEdit without BeginEdit at entry 0 (id 1)");
    model.mWrites.clear();
    one->BeginEdit();
    EXPECT_EQ(model.CheckGestures(), "gesture left open on id 1");

    EXPECT_FALSE(one->SelectForAssignment(false, false));
    model.mAssignmentAnswer = true;
    EXPECT_TRUE(one->SelectForAssignment(true, false));
    EXPECT_EQ(model.mAssignmentSelections, (std::vector<std::pair<uint32_t, bool>>{{1u, false}, {1u, true}}));
}
