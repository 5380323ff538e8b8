#include "DeclarativeUI/FunctionGenerator.h"
#include "FakeParamModel.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
namespace
{

using TestSupport::Ui::FakeParamModel;
using TestSupport::Ui::SharedBuilder;

class FunctionGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModel.Add(1, "Drive");
        mModel.Add(2, "Speed");
        mModel.Add(3, "Other");
        mShared->mParameterControllerGenerator = &mModel;
        mShared->mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
    }

    // The generator of an element whose parameters are the given
    // "multiple_params" children.
    std::unique_ptr<FunctionGenerator> Make(const std::string& attributes,
                                            const std::vector<std::string>& params = {"Drive"})
    {
        std::string xml = "<function-generator title=\"Gen\" " + attributes + ">";
        for (const std::string& param : params)
        {
            xml += "<multiple_params param=\"" + param + "\"/>";
        }
        xml += "</function-generator>";
        return std::unique_ptr<FunctionGenerator>(
            FunctionGenerator::Create(mShared.Parse(xml), "Gen", mShared.Get()));
    }

    // The values written to the driven parameter by that many ticks.
    std::vector<float> Ticks(FunctionGenerator& generator, int count)
    {
        mModel.mWrites.clear();
        for (int i = 0; i < count; ++i)
        {
            generator.timerCallback();
        }
        std::vector<float> values;
        for (const auto& write : mModel.mWrites)
        {
            EXPECT_EQ(write.mId, 1u);
            values.push_back(write.mValue);
        }
        return values;
    }

    FakeParamModel mModel;
    SharedBuilder mShared;
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "tick " << i + 1;
    }
}

TEST_F(FunctionGeneratorTest, CurvesTickByTick)
{
    const struct
    {
        const char* mName;
        const char* mAttributes;
        std::vector<float> mExpected;
    } cases[] = {
        {"linear",
         R"(function-type="linear" function-time="100" increment-time="10")",
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.1f}},
        {"reverse",
         R"(function-type="linear" function-time="100" increment-time="10" reverse="1")",
         {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 1.0f, 0.9f}},
        {"square",
         R"(function-type="square" function-time="1000" increment-time="10")",
         {1.0f, 0.0f, 1.0f, 0.0f, 1.0f}},
        {"square in a range",
         R"(function-type="square" function-time="30" increment-time="10" min-val="0.25" max-val="0.75")",
         {0.75f, 0.25f, 0.75f, 0.25f, 0.75f, 0.25f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        auto generator = Make(c.mAttributes);
        ExpectValues(Ticks(*generator, static_cast<int>(c.mExpected.size())), c.mExpected);
    }
}

TEST_F(FunctionGeneratorTest, SineExponentialPureSineAndRandom)
{
    auto sine =
        Make(R"(function-type="sine" function-time="200" increment-time="10" min-val="0.2" max-val="0.8")");
    EXPECT_EQ(sine->GetNbSteps(), 20);
    const std::vector<float> values = Ticks(*sine, 21);
    EXPECT_NEAR(values[0], 0.5f, 1e-6f);
    EXPECT_NEAR(values[5], 0.8f, 1e-6f);
    EXPECT_NEAR(values[15], 0.2f, 1e-6f);
    // The restart of a sine is the middle of the range.
    EXPECT_NEAR(Ticks(*sine, 1)[0], 0.5f, 1e-6f);

    auto pure = Make(R"(function-type="pure-sine" function-time="100" increment-time="10")");
    const std::vector<float> pureValues = Ticks(*pure, 11);
    for (int t = 6; t < 10; ++t)
    {
        EXPECT_LT(pureValues[static_cast<size_t>(t)], 0.0f) << t;
    }

    for (
        const char* attributes :
        {R"(function-type="exponential" function-time="100" increment-time="10" min-val="0.1" max-val="0.6")",
         R"(function-type="exponential" function-time="100" increment-time="10" reverse="1")",
         R"(function-type="random" function-time="100" increment-time="10" min-val="0.3" max-val="0.4")"})
    {
        SCOPED_TRACE(attributes);
        auto generator = Make(attributes);
        const float min = std::string(attributes).find("0.3") != std::string::npos   ? 0.3f
                          : std::string(attributes).find("0.1") != std::string::npos ? 0.1f
                                                                                     : 0.0f;
        const float max = min == 0.3f ? 0.4f : (min == 0.1f ? 0.6f : 1.0f);
        for (float v : Ticks(*generator, 30))
        {
            EXPECT_GE(v, min);
            EXPECT_LE(v, max);
        }
    }
}

TEST_F(FunctionGeneratorTest, SpeedParameter)
{
    mModel.Find(2)->mValue = 0.0f;
    auto generator = Make(R"(function-type="linear" function-time="100" increment-time="10" max-time="200")",
                          {"Drive", "Speed"});
    EXPECT_EQ(generator->GetFunctionTime(), 200);
    EXPECT_EQ(generator->GetNbSteps(), 20);
    Ticks(*generator, 3);
    // At full speed a period is one step: the curve becomes the square.
    mModel.Find(2)->mValue = 1.0f;
    const std::vector<float> values = Ticks(*generator, 4);
    EXPECT_EQ(generator->GetNbSteps(), 1);
    EXPECT_EQ(generator->GetCurrentType(), FunctionGenerator::kSquare);
    ExpectValues(values, {0.0f, 1.0f, 0.0f, 1.0f});
    mModel.Find(2)->mValue = 0.5f;
    Ticks(*generator, 1);
    EXPECT_EQ(generator->GetCurrentType(), FunctionGenerator::kLinear);
}

TEST_F(FunctionGeneratorTest, ReadingErrors)
{
    const struct
    {
        const char* mAttributes;
        std::vector<std::string> mParams;
        const char* mText;
    } cases[] = {
        {R"(function-time="100" function-type="linear")",
         {"Drive"},
         "Attribute (increment-time) required not defined"},
        {R"(increment-time="10" function-type="linear")",
         {"Drive"},
         "Attribute (function-time) required not defined"},
        {R"(increment-time="50" function-time="100" function-type="linear")",
         {"Drive"},
         "Invalid increment time for this action"},
        {R"(increment-time="0" function-time="100" function-type="linear")",
         {"Drive"},
         "Invalid increment time for this action"},
        {R"(increment-time="-5" function-time="100" function-type="linear")",
         {"Drive"},
         "Invalid increment time for this action"},
        {R"(increment-time="10" function-time="-100" function-type="linear")",
         {"Drive"},
         "Invalid increment time for this action"},
        {R"(increment-time="10" function-time="100")",
         {"Drive"},
         "Attribute (function-type) required not defined"},
        {R"(increment-time="10" function-time="100" function-type="Linear")",
         {"Drive"},
         "Invalid function type : Linear"},
        {R"(increment-time="10" function-time="100" function-type="linear" reverse="yes")",
         {"Drive"},
         "required 0 or 1 instead of : yes"},
        {R"(increment-time="10" function-time="100" function-type="linear" min-val="0.5")",
         {"Drive"},
         "Attribute (max-val) required not defined"},
        {R"(increment-time="10" function-time="100" function-type="linear" min-val="0.8" max-val="0.2")",
         {"Drive"},
         "Invalid range : min is higher than max"},
        {R"(increment-time="10" function-time="100" function-type="linear")",
         {"Drive", "Speed", "Other"},
         "Too many parameters attached to this function, only 2 parameters can be used"},
        {R"(increment-time="10" function-time="100" function-type="linear" param="Drive")",
         {},
         "Init failed, no param id defined for component"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        try
        {
            Make(c.mAttributes, c.mParams);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mText), std::string::npos) << e.what();
        }
    }
    // A range outside 0 ... 1 is clamped.
    auto clamped = Make(
        R"(increment-time="10" function-time="100" function-type="linear" min-val="-0.3" max-val="1.4")");
    ExpectValues(Ticks(*clamped, 1), {0.0f});
    ExpectValues(Ticks(*clamped, 10), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
}

} // namespace
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
