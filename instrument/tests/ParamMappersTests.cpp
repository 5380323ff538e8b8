/*
 * Sends LibANormParam values through the parameter manager of a RingHarness and checks both
 * results of a send: the words queued in the ring and the value stored in the current program
 * data. The manager picks the path by mKind, and for module parameters it picks a mapper by the
 * module kind in the uid. Mappers turn a parameter id into a word index and often convert the
 * value first. Bad input either throws std::out_of_range or makes SendParam return false.
 */
#include "RingHarness.h"

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Software/LibAParamMappers/ModuleParamMappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace Vantrel;
using Vantrel::TestSupport::AsFloat;
using Vantrel::TestSupport::Bits;
using Vantrel::TestSupport::RingHarness;

namespace
{

// Byte offsets of the program-chunk areas used below.
constexpr uint32_t kEqArea = 2824;
// Values are read back at area + 4 * word index. The index is not the parameter id: compressor id
// 12 is stored in word 5, at 2536 + 20 = 2556.
constexpr uint32_t kCompressorArea = 2536;
constexpr uint32_t kDistortionArea = 360;
constexpr uint32_t kDetuneArea = 2712;
constexpr uint32_t kDubDelayArea = 2656;
constexpr uint32_t kLeslieArea = 2744;
constexpr uint32_t kProgInputsArea = 536;
constexpr uint32_t kVocalFilterArea = 2888;
constexpr uint32_t kPhaserArea = 424;

// The value is passed as raw bits, so integers go in directly and floats through Bits. Target 1
// addresses a program; the kernel-level modules in these tests use target 0.
LibANormParam ModuleParam(uint32_t kind, uint32_t level, int32_t id, uint32_t bits, uint32_t target = 1)
{
    LibANormParam param;
    param.mKind = LibANormParam::kModuleParam;
    param.mUid = LibANormParam::MakeModuleUid(kind, level, 0, target);
    param.mModuleParamId = id;
    param.mValue.ui32 = bits;
    return param;
}

LibANormParam ModuleFloat(uint32_t kind, int32_t id, float value)
{
    return ModuleParam(kind, 1, id, Bits(value));
}

// Returns an empty string when nothing is thrown, so a missing exception shows up as a text
// mismatch.
std::string ThrownText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ParamMappersMgr, KernelChannelAndModuleWords)
{
    RingHarness h;
    EXPECT_EQ(h.Manager().GetMapperCount(), 15u);

    LibANormParam channel;
    channel.mKind = LibANormParam::kKernelChannel;
    channel.mUid = 93;
    channel.mModuleParamId = -1;
    channel.mValue.i32 = 2;
    EXPECT_TRUE(h.Manager().SendParam(0, channel));
    EXPECT_EQ(h.Drain(), (std::vector<uint32_t>{0x000C01D3u, 93u, 2u}));

    // Equaliser id 7 maps to word 5. The top byte of the command holds the number of indices, here
    // 1; the index, the value and a closing zero follow.
    EXPECT_TRUE(h.Manager().SendParam(0, ModuleFloat(95, 7, -3.0f)));
    EXPECT_EQ(h.Drain(),
              (std::vector<uint32_t>{0xD4u | 1u << 8 | 17u << 16 | 1u << 24, 5u, Bits(-3.0f), 0u}));
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kEqArea + 4 * 5), -3.0f);

    // Three indices: word 1 holds them with 0 in its high byte.
    EXPECT_TRUE(h.Manager().SendParam(0, ModuleFloat(92, 6, 0.5f)));
    const auto words = h.Drain();
    // Command, packed indices, three values and the closing zero.
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[0], 0xD4u | 1u << 8 | 14u << 16 | 3u << 24);
    EXPECT_EQ(words[1], 7u | 12u << 8 | 13u << 16);
    EXPECT_EQ(words[5], 0u);

    LibANormParam raw;
    raw.mKind = LibANormParam::kRawCommand;
    raw.mValue.ui32 = 0x00008021u;
    EXPECT_TRUE(h.Manager().SendParam(0, raw));
    EXPECT_EQ(h.Drain(), (std::vector<uint32_t>{0x00008021u}));
}

TEST(ParamMappersMgr, ConnectionWords)
{
    RingHarness h;
    LibANormParam amount;
    amount.mKind = LibANormParam::kConnectionAmount;
    // program 1, selector 1, kind 2, first end 120 port 3, second end 86 port 4
    amount.mConnectionId =
        (1ull << 32) | (1ull << 28) | (2ull << 24) | (3ull << 20) | (4ull << 16) | (86ull << 8) | 120ull;
    amount.mValue.f = 0.5f;
    EXPECT_TRUE(h.Manager().SendParam(0, amount));
    // An amount is scaled by 16256 and placed above the low byte, which keeps the connection kind
    // 2: 0.5 gives 8128.
    EXPECT_EQ(h.Drain(), (std::vector<uint32_t>{0x001000D3u, 1u | 1u << 8,
                                                120u | 3u << 8 | 86u << 16 | 4u << 24, 2u | 8128u << 8}));
    amount.mValue.f = -1.0f;
    h.Manager().SendParam(0, amount);
    const auto words = h.Drain();
    ASSERT_EQ(words.size(), 4u);
    // -1.0 gives -16256, which is 0xC080 in 16 bits, and the sign fills the top byte.
    EXPECT_EQ((words[3] >> 8) & 0xFFFFu, 0xC080u);
    EXPECT_EQ(words[3] >> 24, 0xFFu);
    // A value beyond any amount still converts to a defined word.
    amount.mValue.f = NAN;
    h.Manager().SendParam(0, amount);
    // NaN becomes amount 0, leaving just the kind.
    EXPECT_EQ(h.Drain().at(3), 2u);

    // The selector was 1, and 1 | 5 is 5, which has no meaning to the mapper.
    amount.mConnectionId |= 5ull << 28;
    EXPECT_EQ(ThrownText([&] { h.Manager().SendParam(0, amount); }), "unknown param id for connection");

    SConnectionRecord record{};
    // Kind 2 starts at bit 6, the source module 7 at bit 10 and its port 1 at bit 18. They return
    // in the last two words of the four-word message below.
    record.mDescriptor = (2u << 6) | (7u << 10) | (1u << 18);
    record.mDestModule = 10;
    record.mDestInput = 2;
    LibANormParam change;
    change.mKind = LibANormParam::kConnectionChange;
    change.mConnection = &record;
    // The low byte selects the action: 1 sends four words, 0 sends twelve for the same record, and
    // 5 throws.
    change.mConnectionAction = 1 | (1 << 8);
    EXPECT_TRUE(h.Manager().SendParam(0, change));
    EXPECT_EQ(h.Drain(), (std::vector<uint32_t>{0x001000D3u, 1u, 7u | 1u << 8 | 10u << 16 | 2u << 24, 2u}));
    change.mConnectionAction = 0 | (1 << 8);
    EXPECT_TRUE(h.Manager().SendParam(0, change));
    const auto add = h.Drain();
    ASSERT_EQ(add.size(), 12u);
    EXPECT_EQ(add[0], 0xFF00018Fu);
    change.mConnectionAction = 5;
    EXPECT_EQ(ThrownText([&] { h.Manager().SendParam(0, change); }),
              "unknown action param value for connection mgr");

    LibANormParam bad;
    bad.mKind = 9;
    EXPECT_EQ(ThrownText([&] { h.Manager().SendParam(0, bad); }), "ce kind de libANoramPram n existe pas");
    EXPECT_EQ(ThrownText([&] { h.Manager().SendParam(0, ModuleFloat(50, 3, 1.0f)); }),
              "Can't find Mapper for this module kind");
    // A program module addressed at the kernel level has no area: dropped.
    EXPECT_FALSE(h.Manager().SendParam(0, ModuleParam(95, 1, 7, Bits(1.0f), 0)));
    EXPECT_TRUE(h.Drain().empty());
    EXPECT_TRUE(h.Ring().CheckInvariants());
}

TEST(ModuleParamMappers, StoredFormsAndRefusals)
{
    RingHarness h(48000.0f);
    auto send = [&](const LibANormParam& p) { return h.Manager().SendParam(0, p); };

    send(ModuleFloat(64, 12, 0.01f));
    // A time of 0.01 s at 48000 Hz is 480 samples, and the stored form is the per-sample
    // coefficient 1 - exp(-1/480).
    EXPECT_NEAR(h.CurrentChunkFloat(kCompressorArea + 4 * 5), 1.0 - std::exp(-1.0 / 480.0), 1e-7);
    send(ModuleFloat(33, 4, 6.0f));
    // Decibels are stored as a factor: 10^(6/20) = 1.9953.
    EXPECT_NEAR(h.CurrentChunkFloat(kDistortionArea + 4 * 8), 1.9953f, 1e-4);
    send(ModuleFloat(93, 3, 1200.0f));
    // 1200 cents, one octave, are stored as a ratio of about 2.
    EXPECT_NEAR(h.CurrentChunkFloat(kDetuneArea + 4 * 4), 2.0000012f, 1e-6);
    send(ModuleParam(65, 2, 6, Bits(442.0f), 0));
    uint32_t settingsWord;
    // This setting lives in the kernel block, not in a program chunk, so it is read directly. 442
    // Hz is stored relative to 440: 442 / 440 = 1.0045455.
    std::memcpy(&settingsWord, h.Globals().mProgramDataBanks->GetCurrentBank()->mKernelBlock + 128 + 4 * 5,
                4);
    EXPECT_FLOAT_EQ(AsFloat(settingsWord), 1.0045455f);

    send(ModuleFloat(92, 5, -0.3f));
    // The size goes to word 6 and the sign selects word 11: 0.8 for a negative value, 0.9997 for a
    // positive one.
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kDubDelayArea + 4 * 6), 0.3f);
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kDubDelayArea + 4 * 11), 0.8f);
    send(ModuleFloat(92, 5, 0.3f));
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kDubDelayArea + 4 * 11), 0.9997f);

    RingHarness leslie(44100.0f);
    leslie.Manager().SendParam(0, ModuleParam(94, 1, 3, 1)); // mode 1 first so id 4 meets a valid mode
    leslie.Manager().SendParam(0, ModuleFloat(94, 4, 1.0f));
    leslie.Manager().SendParam(0, ModuleParam(94, 1, 3, 2));
    const double b = 12.566371f / 44100.0f;
    EXPECT_NEAR(leslie.CurrentChunkFloat(kLeslieArea + 4 * 5), 5.31 * b, 1e-7);
    EXPECT_NEAR(leslie.CurrentChunkFloat(kLeslieArea + 4 * 6), 6.4 * b, 1e-7);
    // A per-sample factor that falls to a tenth after 0.14 s, which is 44100 * 0.14 = 6174
    // samples.
    EXPECT_NEAR(leslie.CurrentChunkFloat(kLeslieArea + 4 * 7), std::pow(10.0, -1.0 / (44100 * 0.14)), 1e-6);
    EXPECT_NEAR(leslie.CurrentChunkFloat(kLeslieArea + 4 * 8), std::pow(10.0, -1.0 / (44100 * 0.09)), 1e-6);
    // Clears the words of the valid sends, so that the empty ring below proves the bad mode queued
    // nothing.
    leslie.Drain();
    // A mode outside 0-2 is dropped whole.
    EXPECT_FALSE(leslie.Manager().SendParam(0, ModuleParam(94, 1, 3, 7)));
    EXPECT_TRUE(leslie.Drain().empty());
    EXPECT_EQ(leslie.CurrentChunkWord(kLeslieArea + 4 * 17), 2u);

    const uint32_t before = h.CurrentChunkWord(kProgInputsArea + 16);
    send(ModuleParam(47, 1, 6, 0x1FF));
    // The field is eight bits wide, from bit 3 to bit 10. The ninth bit of 0x1FF must not spill
    // into bit 11, and the bits around the field keep their values.
    EXPECT_EQ(h.CurrentChunkWord(kProgInputsArea + 16), (before & ~(0xFFu << 3)) | (0xFFu << 3));

    send(ModuleFloat(100, 7, 0.25f));
    send(ModuleFloat(100, 7, 0.5f));
    // Word 27 counts the sends of this id, so two sends leave 2.
    EXPECT_EQ(h.CurrentChunkWord(kVocalFilterArea + 4 * 27), 2u);

    send(ModuleParam(40, 1, 8, 15));
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kPhaserArea + 4 * 8), 1.0f);
    h.Drain();
    // 17 is refused, and the 1.0 stored for 15 stays in place.
    EXPECT_FALSE(send(ModuleParam(40, 1, 8, 17)));
    EXPECT_TRUE(h.Drain().empty());
    EXPECT_FLOAT_EQ(h.CurrentChunkFloat(kPhaserArea + 4 * 8), 1.0f);
}

TEST(ModuleParamMappers, UnknownIdTexts)
{
    RingHarness h;
    const struct
    {
        uint32_t kind;
        uint32_t level;
        int32_t id;
        const char* text;
    } cases[] = {
        {40, 1, 2, "AnalogDualPhaser ModuleParamId unknown"},
        {64, 1, 3, "Compressor ModuleParamId unknown"},
        {33, 1, 9, "Distortion ModuleParamId unknown"},
        {65, 2, 3, "GlobalKernelSettings ModuleParamId unknown"},
        {93, 1, 7, "MDA Detune ModuleParamId unknown"},
        {92, 1, 9, "MDA Dub Delay ModuleParamId unknown"},
        {91, 1, 2, "MDA Flanger ModuleParamId unknown"},
        {94, 1, 12, "MDA Leslie ModuleParamId unknown"},
        {90, 1, 10, "BrelligModularChorus ModuleParamId unknown"},
        {46, 2, 21, "Case Not implemented"},
        {95, 1, 15, "ParamEQ10 ModuleParamId unknown"},
        {45, 2, 2, "ProgramHeader ModuleParamId unknown"},
        {45, 1, 9, "Case Not implemented"},
        {45, 1, 2, "ProgramHeader ModuleParamId unknown"},
        {28, 1, 12, "Reverb2 ModuleParamId unknown"},
        {100, 1, 24, "VocalFilter ModuleParamId unknown"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Level 2 rows are sent with target 0 and level 1 rows with target 1.
        EXPECT_EQ(
            ThrownText(
                [&]
                { h.Manager().SendParam(0, ModuleParam(c.kind, c.level, c.id, 0, c.level == 2 ? 0 : 1)); }),
            c.text);
    }
    // Each refusal throws before anything reaches the ring.
    EXPECT_TRUE(h.Drain().empty());
    // GlobalKernelSettings answers "Case Not implemented" from MapParam alone.
    GlobalKernelSettingsParamMapper settings(&h.Globals());
    uint64_t values[4] = {};
    EXPECT_EQ(ThrownText([&] { settings.MapParam(ModuleParam(65, 2, 4, 0, 0), values); }),
              "Case Not implemented");
    // ProgInputs answers an unknown id with an empty command.
    EXPECT_TRUE(h.Manager().SendParam(0, ModuleParam(47, 1, 40, 0)));
    // The index count in the top byte is 0, and both words after the command are 0.
    EXPECT_EQ(h.Drain(), (std::vector<uint32_t>{0xD4u | 1u << 8 | 8u << 16, 0u, 0u}));
}

TEST(ParamMappersMgr, DiagnosticText)
{
    // Describe needs no manager instance. The value is printed as the float -3, not as its bits.
    EXPECT_EQ(LibAParamMappersMgr::Describe(ModuleFloat(95, 7, -3.0f)),
              "UID : kind : 95\tlevel : 1\tinstance : 0\tmoduleparamid : 7\ttarget : 1\tvalue : -3\n");
}
