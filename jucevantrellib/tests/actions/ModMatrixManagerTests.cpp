// The modulation matrix over the fake parameter model: rows select sources
// (ids 20..), columns destinations (30..), cells at 40 + r x nb-cols + c;
// the pair block of three sources and two destinations at 100.
#include "actions/ModMatrixManager.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

const std::string kParams = R"(<multiple_params param="Pair" title="first-amount"/>)"
                            R"(<multiple_params param="Row" title="row first-gui-src"/>)"
                            R"(<multiple_params param="Col" title="first-gui-dest"/>)"
                            R"(<multiple_params param="Cell" title="first-gui-amount"/>)";

class Matrix : public ::testing::Test
{
public:
    Matrix()
    {
        for (uint32_t i = 0; i < 6; ++i)
        {
            mModel.Add(100 + i, i == 0 ? "Pair" : "Pair " + std::to_string(i), {}, 0.5f);
        }
        for (uint32_t r = 0; r < 3; ++r)
        {
            // Index 4 lies beyond the three sources.
            mModel.Add(20 + r, r == 0 ? "Row" : "Row " + std::to_string(r), {"none", "s0", "s1", "s2", "s3"});
        }
        for (uint32_t c = 0; c < 3; ++c)
        {
            mModel.Add(30 + c, c == 0 ? "Col" : "Col " + std::to_string(c), {"none", "d0", "d1"});
        }
        for (uint32_t k = 0; k < 9; ++k)
        {
            mModel.Add(40 + k, k == 0 ? "Cell" : "Cell " + std::to_string(k), {}, 0.5f);
        }
    }
    bool Make(const std::string& attributes, const std::string& params = kParams)
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        return mSnippet->Build("<actions><modmatrixmanager title=\"X\" " + attributes + ">" + params +
                               "</modmatrixmanager></actions>");
    }
    ModMatrixManager& X() { return *mSnippet->Action<ModMatrixManager>("X"); }
    void Set(uint32_t id, float value)
    {
        std::unique_ptr<IParameterController> view(mModel.CreateParameterController(id, nullptr, nullptr));
        view->SetValue(true, value);
    }
    // Item k of a row (five items) or a column (three).
    void Row(uint32_t r, int k) { Set(20 + r, static_cast<float>(k) / 4.0f); }
    void Col(uint32_t c, int k) { Set(30 + c, static_cast<float>(k) / 2.0f); }
    float Value(uint32_t id) { return mModel.Find(id)->mValue; }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
};

} // namespace

TEST_F(Matrix, ListAndErrors)
{
    ASSERT_TRUE(Make(R"(nb-rows="2" nb-cols="3")")) << mSnippet->Error();
    EXPECT_EQ(X().GetNbParams(), 12u);
    EXPECT_EQ(X().GetParamIdFromIdx(size_t{2}), 21u);
    EXPECT_EQ(X().GetParamIdFromIdx(size_t{5}), 32u);
    EXPECT_EQ(X().GetCellParamId(1, 2), 45u);
    EXPECT_EQ(X().GetNbSrcs(), 4);
    EXPECT_EQ(X().GetNbDests(), 2);
    EXPECT_EQ(X().GetAmountParamId(1, 1), 105u);
    EXPECT_EQ(X().GetAmountParamId(4, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(mModel.mWrites.empty());

    const struct
    {
        std::string mAttributes;
        std::string mParams;
        std::string mMessage;
        std::string mLocation;
    } rows[] = {
        {R"(nb-cols="1")", kParams, "ModMatrixManager must have nb-rows attribute", "Create"},
        {R"(nb-rows="1")", kParams, "ModMatrixManager must have nb-cols attribute", "Create"},
        {R"(nb-rows="1" nb-cols="1")", R"(<multiple_params param="Pair" title="first-amount"/>)",
         "ModMatrixManager must have first-amount, first-gui-src, first-gui-dest and first-gui-amount "
         "parameters",
         "Create"},
        {R"(nb-rows="0" nb-cols="1")", kParams, "ModMatrixManager must have at least 1 row and 1 col",
         "ModMatrixManager"},
    };
    for (const auto& row : rows)
    {
        EXPECT_FALSE(Make(row.mAttributes, row.mParams)) << row.mMessage;
        EXPECT_EQ(mSnippet->ErrorMessage(), row.mMessage);
        EXPECT_EQ(mSnippet->ErrorLocation(), row.mLocation);
    }
}

TEST_F(Matrix, PairsAreTheSumsOfTheirCells)
{
    // Three sources: the rows' items beyond "s2" name none of the block.
    for (uint32_t r = 0; r < 3; ++r)
    {
        mModel.Find(20 + r)->mItems = {"none", "s0", "s1", "s2"};
    }
    ASSERT_TRUE(Make(R"(nb-rows="2" nb-cols="2")")) << mSnippet->Error();
    EXPECT_EQ(X().GetNbSrcs(), 3);
    const auto row = [this](uint32_t r, int k) { Set(20 + r, static_cast<float>(k) / 3.0f); };
    // Both rows on source 1, both columns on destination 0: pair (1, 0) is 101.
    row(0, 2);
    row(1, 2);
    Col(0, 1);
    Col(1, 1);
    Set(40, 0.75f); // cell (0, 0)
    Set(43, 0.75f); // cell (1, 1)
    // With the other two cells neutral: 0.5 + 0.5 + 0 + 0 -> sum 1.0.
    EXPECT_FLOAT_EQ(Value(101), 1.0f);
    Set(40, 0.25f);
    EXPECT_FLOAT_EQ(Value(101), 0.5f);
    EXPECT_FALSE(mModel.WritesOf(101).back().mNotify);

    // Single cells.
    ASSERT_TRUE(Make(R"(nb-rows="1" nb-cols="1")")) << mSnippet->Error();
    row(0, 3);
    Col(0, 2);
    Set(40, 0.0f);
    EXPECT_FLOAT_EQ(Value(105), 0.0f);
    Set(40, 0.5f);
    EXPECT_FLOAT_EQ(Value(105), 0.5f);

    // A row moving from source 2 to source 0: source 2's pairs go back to
    // 0.5, then source 0's are computed; a column at "none" is skipped.
    ASSERT_TRUE(Make(R"(nb-rows="1" nb-cols="2")")) << mSnippet->Error();
    Col(0, 2);
    Col(1, 0);
    Set(40, 0.9f);
    mModel.Find(105)->mValue = 0.7f;
    mModel.mWrites.clear();
    row(0, 1);
    ASSERT_EQ(mModel.mWrites.size(), 3u);
    EXPECT_EQ(mModel.mWrites[1].mId, 105u);
    EXPECT_FLOAT_EQ(mModel.mWrites[1].mValue, 0.5f);
    EXPECT_EQ(mModel.mWrites[2].mId, 103u); // pair (0, 1) from cell (0, 0)
    EXPECT_FLOAT_EQ(mModel.mWrites[2].mValue, 0.9f);
}

TEST_F(Matrix, SelectionsBeyondTheBlockWriteNothing)
{
    // Row 0 counts three sources; row 1 can name a fourth, beyond the block.
    mModel.Find(20)->mItems = {"none", "s0", "s1", "s2"};
    ASSERT_TRUE(Make(R"(nb-rows="2" nb-cols="1")")) << mSnippet->Error();
    Col(0, 1);
    mModel.mWrites.clear();
    Row(1, 4);
    Set(41, 0.8f); // cell (1, 0)
    Set(20, 1.0f); // row 0 on source 2, cell (0, 0) neutral
    for (const SFakeWrite& write : mModel.mWrites)
    {
        EXPECT_TRUE(write.mId < 100u || write.mId == 102u) << write.mId;
    }
    EXPECT_FLOAT_EQ(Value(102), 0.5f);
    EXPECT_FALSE(mModel.WritesOf(102).empty());
}
