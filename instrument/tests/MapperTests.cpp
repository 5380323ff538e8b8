/*
 * Sets parameters on a mapper and compares the words it leaves in the command ring with the
 * expected ones. Each test builds a MapperFixture, sets values through SetVstParam or
 * SetInternalParam, and drains the ring, which also clears it for the next check. Ids below 88 go
 * through the first call and the others through the second; the wrong call throws. The mapper also
 * remembers values, so what one call sends can depend on earlier ones, as the pedal slot test
 * shows.
 */
#include "RingHarness.h"

#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

using Vantrel::TestSupport::AsFloat;
using Vantrel::TestSupport::Bits;
using Vantrel::TestSupport::RingHarness;
using namespace Vantrel::Processor;

namespace
{

// The mapper holds pointers to the ring and the descriptors. It is declared last, so it is
// destroyed before both of them.
struct MapperFixture
{
    MapperFixture()
    {
        Vantrel::MerrowinPotardMappingFactory::CreateInstance();
        descriptors.Init();
        mapper = std::make_unique<Merrowin2LibAParamMapper>(&ring.Manager(), &descriptors, &ring.Globals());
    }

    // Sends the float as its four raw bytes. The leading false marks an ordinary change;
    // StatesNeverReset passes true to SetVstParam instead.
    int32_t Internal(uint32_t id, float value) { return mapper->SetInternalParam(false, id, 4, &value); }

    RingHarness ring;
    ParameterDescriptors_Merrowin descriptors;
    std::unique_ptr<Merrowin2LibAParamMapper> mapper;
};

// One expected ring word. isFloat selects the member that is compared; the other one is left at
// zero.
struct Word
{
    bool isFloat;
    uint32_t bits;
    float value;
};

void ExpectWords(const std::vector<uint32_t>& actual, const std::vector<Word>& expected)
{
    // Must stay ahead of the loop, which indexes both vectors by the expected size. A failure
    // leaves this helper but not the test that called it.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // The tolerance grows with the value: about 0.0048 for 480, but 1e-5 for 0. Integer words
        // must match exactly.
        if (expected[i].isFloat)
            EXPECT_NEAR(AsFloat(actual[i]), expected[i].value, 1e-5 * (1.0 + std::fabs(expected[i].value)))
                << "word " << i;
        else
            EXPECT_EQ(actual[i], expected[i].bits) << "word " << i;
    }
}

Word W(uint32_t bits)
{
    return {false, bits, 0.0f};
}
Word F(float value)
{
    return {true, 0, value};
}
// The three words of one kernel channel message: command, channel number and value.
std::vector<Word> Channel(uint32_t channel, Word value)
{
    return {W(0x000C01D3), W(channel), value};
}

} // namespace

TEST(InstrumentMapper, EveryIdSendsItsRingWords)
{
    std::ifstream file(std::string(CORVANA_INSTRUMENT_TEST_DATA) + "/mapper_words.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int rows = 0;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        SCOPED_TRACE(line);
        std::istringstream fields(line);
        uint32_t id;
        float value;
        std::string colon, token;
        // A row reads: id, value, colon, then one token per expected word. A token starting with W
        // holds hex bits; with another first letter it holds a decimal float.
        fields >> id >> value >> colon;
        std::vector<Word> expected;
        while (fields >> token)
        {
            if (token[0] == 'W')
                expected.push_back(W(static_cast<uint32_t>(std::stoul(token.substr(1), nullptr, 16))));
            else
                expected.push_back(F(std::stof(token.substr(1))));
        }
        // A new mapper for each row, so values remembered from one row cannot change what the next
        // row sends.
        MapperFixture fx;
        const int32_t sent = id < 88 ? fx.mapper->SetVstParam(false, id, value) : fx.Internal(id, value);
        EXPECT_GE(sent, 0);
        ExpectWords(fx.ring.Drain(), expected);
        ++rows;
    }
    // Without this count a truncated data file would pass.
    EXPECT_EQ(rows, 235);
}

TEST(InstrumentMapper, ConversionCases)
{
    struct Case
    {
        uint32_t id;
        float value;
        std::vector<Word> words;
    };
    // Id 3 runs from 400 to 480, so 7.0 is clamped to 1 and sends 480, and -INFINITY is clamped to
    // 0 and sends 400. For the equaliser gains, 0.5 sends a factor of 1 and the two ends send
    // 10^(10/20) = 3.1622777 and its inverse. An empty word list means that the id sends nothing.
    const Case cases[] = {
        // A two-step parameter ("Chorus On/Off", channel 32).
        {16, 0.49f, Channel(32, W(0))},
        {16, 0.5f, Channel(32, W(1))},
        {16, 1.0f, Channel(32, W(1))},
        {16, -0.3f, Channel(32, W(0))},
        // Out-of-range and not-a-number values are clamped before converting.
        {16, NAN, Channel(32, W(0))},
        {3, 7.0f, Channel(5, F(480.0f))},
        {3, -INFINITY, Channel(5, F(400.0f))},
        // Equaliser gains at 0 dB and at the ends of their range.
        {50, 0.5f, {W(0x011101D4), W(4), F(1.0f), W(0)}},
        {50, 1.0f, {W(0x011101D4), W(4), F(3.1622777f), W(0)}},
        {59, 0.0f, {W(0x011101D4), W(13), F(0.31622776f), W(0)}},
        // Hammer hardness 0.5 becomes three engine values.
        {7,
         0.5f,
         {W(0x000C01D3), W(10), F(0.106557f), W(0x000C01D3), W(11), F(0.483607f), W(0x000C01D3), W(12),
          F(1.0f)}},
        // "Auto Wah Threshold" runs from 0 down to -32.
        {46, 1.0f, Channel(22, F(-32.0f))},
        // "Volume pedal" at 0.5 and 0.25 through the steep curve.
        {83, 0.5f, Channel(64, F(-14.594f))},
        {83, 0.25f, Channel(64, F(-35.5777f))},
        // Every point of a reset control resets, whatever its value.
        {85, 0.0f, Channel(18, F(0.0f))},
        {85, 0.5f, Channel(18, F(0.5f))},
        {86, 0.0f, Channel(18, F(0.0f))},
        {86, 1.0f, Channel(18, F(1.0f))},
        {87, 1.0f, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        MapperFixture fx;
        fx.mapper->SetVstParam(false, c.id, c.value);
        ExpectWords(fx.ring.Drain(), c.words);
    }

    MapperFixture fx;
    EXPECT_GE(fx.Internal(88, 1.0f), 0);
    ExpectWords(fx.ring.Drain(), Channel(19, F(256.0f)));
    EXPECT_GE(fx.Internal(88, 0.0f), 0);
    ExpectWords(fx.ring.Drain(), Channel(19, F(1.0f)));
    // The getter returns the value that was set, 0, and not the 1 that was sent for it.
    EXPECT_FLOAT_EQ(fx.mapper->GetInternalMappedValue(88).GetFloat(), 0.0f);
}

TEST(InstrumentMapper, StatesNeverReset)
{
    MapperFixture fx;
    // The same ids send on channel 18 when the flag is false. With true they return 0 and queue
    // nothing, yet the value is still stored, as the last check shows.
    EXPECT_EQ(fx.mapper->SetVstParam(true, 85, 1.0f), 0);
    EXPECT_EQ(fx.mapper->SetVstParam(true, 86, 1.0f), 0);
    EXPECT_TRUE(fx.ring.Drain().empty());
    EXPECT_FLOAT_EQ(fx.mapper->GetVstParam(86), 1.0f);
}

TEST(InstrumentMapper, PedalSlotProcedureInOrder)
{
    MapperFixture fx;
    // Values of the pedals' controls while another pedal occupies the slot.
    fx.mapper->SetVstParam(false, 82, 0.25f); // wah-wah pedal: not sent with slot 0
    fx.mapper->SetVstParam(false, 45, 0.75f); // auto-wah frequency: not sent
    fx.mapper->SetVstParam(false, 47, 0.5f);  // auto-wah depth: not sent
    fx.mapper->SetVstParam(false, 49, 1.0f);  // auto-wah on: slot 0 sends 0
    fx.mapper->SetVstParam(false, 83, 1.0f);  // volume pedal: channel 64
    // Five calls leave two messages: id 49 sends 0 on channel 20, although its value is 1, and id
    // 83 sends 0.0 on channel 64.
    ExpectWords(fx.ring.Drain(),
                []
                {
                    auto words = Channel(20, W(0));
                    auto more = Channel(64, F(0.0f));
                    words.insert(words.end(), more.begin(), more.end());
                    return words;
                }());

    auto concat = [](std::initializer_list<std::vector<Word>> parts)
    {
        std::vector<Word> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // These values select the three steps of id 92 in turn. In these calls the result equals the
    // number of channel messages queued.
    const float steps[] = {0.0f, 0.4f, 0.9f};
    EXPECT_EQ(fx.Internal(92, steps[0]), 2);
    ExpectWords(fx.ring.Drain(), concat({Channel(20, W(0)), Channel(64, F(0.0f))}));
    EXPECT_EQ(fx.Internal(92, steps[1]), 4);
    // Step 1 sends the 0.25 stored earlier for id 82 on channel 21. Channel 64 now gets 1.0
    // instead of the volume pedal's own value.
    ExpectWords(fx.ring.Drain(), concat({Channel(20, W(1)), Channel(21, F(0.25f)), Channel(24, F(0.0f)),
                                         Channel(64, F(1.0f))}));
    EXPECT_EQ(fx.Internal(92, steps[2]), 4);
    // Step 2 sends the values stored earlier for the auto-wah: 1 from id 49, 0.75 from id 45 and
    // 0.5 from id 47.
    ExpectWords(fx.ring.Drain(), concat({Channel(20, W(1)), Channel(21, F(0.75f)), Channel(24, F(0.5f)),
                                         Channel(64, F(1.0f))}));
    // The slot now holds the auto-wah: its controls reach the engine.
    fx.mapper->SetVstParam(false, 45, 0.5f);
    ExpectWords(fx.ring.Drain(), Channel(21, F(0.5f)));
    fx.mapper->SetVstParam(false, 83, 0.5f);
    // With another pedal in the slot, the volume pedal's value stays out of the ring.
    EXPECT_TRUE(fx.ring.Drain().empty());
    // Step 3 exists only through a data send; it sends nothing.
    const int32_t threeAndPadding[2] = {3, 0};
    EXPECT_EQ(fx.mapper->SetInternalParam(false, 92, 8, threeAndPadding), 1);
    EXPECT_TRUE(fx.ring.Drain().empty());
}

TEST(InstrumentMapper, WrongIdsThrowTheirTexts)
{
    MapperFixture fx;
    // Passes when the call throws std::out_of_range with exactly this text. An exception of
    // another type is not caught here and fails the test.
    auto expectThrow = [](auto&& call, const std::string& text)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception, expected " << text;
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_EQ(e.what(), text);
        }
    };
    expectThrow([&] { fx.mapper->SetVstParam(false, 88, 0.5f); },
                "[Merrowin2LibAParamMapper::SetVstParamSpecialized] Parametre Polyphony Limit [idx:88]");
    expectThrow([&] { fx.mapper->SetVstParam(false, 235, 0.5f); }, "l'id n'existe pas");
    // The index in the text is the id less 88 in unsigned arithmetic: 3 - 88 = -85, which wraps to
    // 4294967211.
    expectThrow([&] { fx.Internal(3, 0.5f); },
                "[Merrowin2LibAParamMapper::SetInternalParamSpecialized] Parametre Tuning [idx:4294967211]");
    expectThrow([&] { fx.Internal(500, 0.5f); }, "l'id n'existe pas");
    EXPECT_TRUE(fx.ring.Drain().empty());
    // The refused internal send of 0.5 to id 3 did not change the stored value.
    EXPECT_FLOAT_EQ(fx.mapper->GetVstParam(3), 0.0f);
}

TEST(InstrumentMapper, RefusesWithoutGlobalsAndShortSends)
{
    MapperFixture fx;
    Merrowin2LibAParamMapper detached(&fx.ring.Manager(), &fx.descriptors, nullptr);
    // Without globals a set returns -1 and a get returns 0, with no exception.
    EXPECT_EQ(detached.SetVstParam(false, 3, 0.5f), -1);
    EXPECT_EQ(detached.GetVstParam(3), 0.0f);

    const uint8_t bytes[3] = {1, 2, 3};
    // Id 95 holds a float, so three bytes are too few: the call returns -1 and the stored type
    // stays float.
    EXPECT_EQ(fx.mapper->SetInternalParam(false, 95, 3, bytes), -1);
    EXPECT_EQ(fx.mapper->GetInternalMappedValue(95).GetType(), ParamInfo::kType_Float);
    // Stored-only ids take data of any size and send nothing.
    EXPECT_EQ(fx.mapper->SetInternalParam(false, 150, 3, bytes), 1);
    const std::vector<uint8_t> big(40, 7);
    EXPECT_EQ(fx.mapper->SetInternalParam(false, 106, 40, big.data()), 1);
    EXPECT_EQ(fx.mapper->GetInternalMappedValue(106).GetDataSize(), 40u);
    EXPECT_TRUE(fx.ring.Drain().empty());

    // Construction without a descriptor table succeeds; the exception comes from the first set.
    // This differs from the missing globals above, which give -1.
    Merrowin2LibAParamMapper noTable(&fx.ring.Manager(), nullptr, &fx.ring.Globals());
    try
    {
        noTable.SetVstParam(false, 3, 0.5f);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "L'instance n'a pas été initialisée");
    }
}
