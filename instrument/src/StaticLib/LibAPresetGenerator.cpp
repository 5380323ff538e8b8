/*
 * Fills two memory blocks with the values each module holds before a parameter arrives. Generate
 * picks the kernel block or the program chunk for each module, places an AreaWriter at the
 * module's byte position, and stores four-byte words through it. Words below the first one written
 * in an area keep their former content. Both pointers in the slots must be valid: the code writes
 * up to byte 176 of the kernel block and byte 3000 of the chunk.
 */
#include "LibAPresetGenerator.h"

#include <cstring>

namespace Vantrel
{

namespace
{

// Words are addressed from the start of a module's area, as the module
// parameter mappers count them.
class AreaWriter
{
public:
    AreaWriter(uint8_t* block, uint32_t areaOffset) : mArea(block + areaOffset) {}

    // The copy goes byte by byte through memcpy, so the area needs no float alignment. The word
    // index is not checked against the area's size. Word 6 of the area at byte 360 starts at byte
    // 360 + 24 = 384.
    void Float(uint32_t word, float value) { std::memcpy(mArea + 4 * word, &value, 4); }
    void Bits(uint32_t word, uint32_t value) { std::memcpy(mArea + 4 * word, &value, 4); }
    void Int(uint32_t word, int32_t value) { std::memcpy(mArea + 4 * word, &value, 4); }
    // The last word is included: Zeros(4, 11) clears eight words, 32 bytes. Zero bits read as 0
    // both as a float and as an integer, so mixed areas can be cleared this way.
    void Zeros(uint32_t first, uint32_t last)
    {
        for (uint32_t word = first; word <= last; ++word)
        {
            Bits(word, 0);
        }
    }
    uint32_t Read(uint32_t word) const
    {
        uint32_t value;
        std::memcpy(&value, mArea + 4 * word, 4);
        return value;
    }

private:
    uint8_t* mArea;
};

} // namespace

bool MerrowinLibAPresetGenerator::Generate(const ProgramDataBanks::SBankSlots& bank)
{
    uint8_t* const kernel = bank.mKernelBlock;
    uint8_t* const chunk = bank.mProgramChunk;

    AreaWriter zones(kernel, kZonesConfig);
    zones.Bits(6, 0x7F7F0001u);
    zones.Int(7, 0);

    AreaWriter multi(kernel, kMulti);
    multi.Bits(8, 0x01400100u);
    multi.Bits(9, 0x05000000u);
    multi.Float(10, 1.0f);

    AreaWriter levels(kernel, kGlobalKernelLevels);
    levels.Float(4, 0.0f);
    levels.Float(5, 1.0f);
    levels.Float(6, 1.0f);

    AreaWriter settings(kernel, kGlobalKernelSettings);
    settings.Float(4, 120.0f);
    settings.Float(5, 1.0f);
    settings.Zeros(6, 11);

    AreaWriter reverb(chunk, kReverb2);
    reverb.Zeros(4, 11);

    AreaWriter distortion(chunk, kDistortion);
    distortion.Float(4, 0.0f);
    distortion.Float(5, 1.0f);
    // Stored as an integer, unlike its neighbours; writing 4.0f would leave a different bit
    // pattern.
    distortion.Int(6, 4);
    distortion.Float(7, 1.0f);
    distortion.Float(8, 1.0f);

    AreaWriter phaser(chunk, kAnalogDualPhaser);
    phaser.Zeros(4, 17);

    AreaWriter header(chunk, kProgramHeader);
    // The top four bits already in the word survive and the lower 28 are replaced: 0x5ABCDEF0
    // becomes 0x51EB1480. The block must therefore hold a meaningful word here before Generate
    // runs.
    header.Bits(4, (header.Read(4) & 0xF0000000u) | 0x01EB1480u);
    header.Zeros(5, 9);

    AreaWriter inputs(chunk, kProgInputs);
    inputs.Bits(4, 0x80000000u);
    inputs.Float(5, 0.0f);
    inputs.Float(6, 0.5f);
    inputs.Float(7, 0.0f);
    inputs.Float(8, 0.0f);

    AreaWriter compressor(chunk, kCompressor);
    for (uint32_t word = 4; word <= 9; ++word)
    {
        compressor.Float(word, 1.0f);
    }

    AreaWriter chorus(chunk, kBrelligModularChorus);
    const float chorusValues[] = {0.0f, 3.0f, 0.1f, 0.3f, 0.1f, 3.0f, 0.5f};
    // The bound matches the seven array entries, which land in words 4 to 10.
    for (uint32_t i = 0; i < 7; ++i)
    {
        chorus.Float(4 + i, chorusValues[i]);
    }

    AreaWriter flanger(chunk, kMDAFlanger);
    flanger.Zeros(4, 7);

    AreaWriter dubDelay(chunk, kMDADubDelay);
    dubDelay.Float(4, 1.0f);
    dubDelay.Zeros(5, 9);
    dubDelay.Float(10, 1.0f);

    AreaWriter detune(chunk, kMDADetune);
    detune.Float(4, 0.0f);
    detune.Float(5, 1.0f);
    detune.Float(6, 0.0f);
    detune.Float(7, 0.0f);

    // Word 15 is left alone: its mapper writes it together with word 14.
    AreaWriter leslie(chunk, kMDALeslie);
    leslie.Bits(4, 0x3F396C37u);
    leslie.Zeros(5, 8);
    leslie.Float(9, 1.0f);
    leslie.Zeros(10, 14);
    leslie.Float(16, 0.0f);
    leslie.Int(17, 2);
    leslie.Float(18, 0.0f);
    leslie.Float(19, 0.0f);

    AreaWriter eq(chunk, kParamEq10);
    for (uint32_t word = 4; word <= 15; ++word)
    {
        eq.Float(word, 1.0f);
    }

    AreaWriter vocal(chunk, kVocalFilter);
    vocal.Float(4, 1.0f);
    vocal.Float(5, 0.5f);
    vocal.Float(6, 0.0f);
    vocal.Float(7, 0.0f);
    vocal.Float(8, 1.0f);
    vocal.Zeros(9, 26);
    vocal.Int(27, 1);
    return true;
}

} // namespace Vantrel
