/*
 * Turns raw little-endian bytes into the excitation, key-scale and model structures the engine
 * plays from. Data blocks pass through IdentifyBlock, which settles their kind, and then a decoder
 * that checks counts against the exact byte size before it reads the floats. DecodeModel does the
 * whole job for a state chunk in one call, building it in a scratch model and copying it out at
 * the end. Nothing here keeps state between calls, so the caller owns both input and output.
 */
#include "ModelData.h"

#include "ParameterTable.h"

#include <cmath>

namespace Vantrel::ToneEngine
{
namespace F = Format;

BlockKind IdentifyBlock(const uint8_t* data, size_t size)
{
    // The minimum of 24 bytes keeps the header reads below in bounds, and also the two counts that
    // DecodeIdentifiedKeyScale reads without a size check of its own.
    if (!data || size < F::kBlockHeaderSize + 8 || size > (size_t(64) << 20))
        return BlockKind::kInvalid;
    if (F::ReadU16(data + 4) != F::kBlockVersion || F::ReadU32(data + 8) != size)
        return BlockKind::kInvalid;
    // The sum starts at byte 16, so it does not cover the header; version and size are therefore
    // compared on their own first.
    if (F::Crc32(data + 16, size - 16) != F::ReadU32(data + 12))
        return BlockKind::kInvalid;
    if (std::memcmp(data, F::kExcitationMagic, 4) == 0)
        return BlockKind::kExcitation;
    if (std::memcmp(data, F::kKeyScaleMagic, 4) == 0)
        return BlockKind::kKeyScale;
    return BlockKind::kInvalid;
}

namespace
{
bool AllFinite(const uint8_t* p, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(F::ReadF32(p + 4 * i)))
            return false;
    return true;
}
} // namespace

bool DecodeExcitation(const uint8_t* data, size_t size, SExcitation& out)
{
    return IdentifyBlock(data, size) == BlockKind::kExcitation && DecodeIdentifiedExcitation(data, size, out);
}

bool DecodeIdentifiedExcitation(const uint8_t* data, size_t size, SExcitation& out)
{
    // Block 1 has four words before its floats, 8 bytes more than IdentifyBlock guarantees.
    if (size < F::kBlockHeaderSize + 16)
        return false;
    const uint8_t* p = data + F::kBlockHeaderSize;
    const uint32_t colours = F::ReadU32(p), contact = F::ReadU32(p + 4), damper = F::ReadU32(p + 8);
    if (colours < 1 || colours > 8 || contact < 256 || contact > F::kMaxNoiseLength || damper < 256 ||
        damper > F::kMaxNoiseLength)
        return false;
    // With 4 colours, 8192 contact and 4096 damper samples this is 36864 floats, so the block must
    // be exactly 147488 bytes. The limits above keep the product small, and the match comes before
    // the resizes, so a wrong count cannot trigger a large allocation.
    const size_t floats = size_t(colours) * contact + damper;
    if (size != F::kBlockHeaderSize + 16 + floats * 4 || !AllFinite(p + 16, floats))
        return false;
    out.mColours = colours;
    out.mContactLength = contact;
    out.mDamperLength = damper;
    // These resizes may allocate and throw std::bad_alloc, which LoadData catches.
    out.mContact.resize(size_t(colours) * contact);
    out.mDamper.resize(damper);
    for (size_t i = 0; i < out.mContact.size(); ++i)
        out.mContact[i] = F::ReadF32(p + 16 + 4 * i);
    for (size_t i = 0; i < damper; ++i)
        out.mDamper[i] = F::ReadF32(p + 16 + 4 * (out.mContact.size() + i));
    return true;
}

bool DecodeKeyScale(const uint8_t* data, size_t size, SKeyScale& out)
{
    return IdentifyBlock(data, size) == BlockKind::kKeyScale && DecodeIdentifiedKeyScale(data, size, out);
}

bool DecodeIdentifiedKeyScale(const uint8_t* data, size_t size, SKeyScale& out)
{
    const uint8_t* p = data + F::kBlockHeaderSize;
    const uint32_t notes = F::ReadU32(p), fields = F::ReadU32(p + 4);
    if (notes != 128 || fields < F::kKeyFieldCount || fields > 64)
        return false;
    if (size != F::kBlockHeaderSize + 8 + size_t(notes) * fields * 4 ||
        !AllFinite(p + 8, size_t(notes) * fields))
        return false;
    // The stride is the block's own field count, so a block with more fields than this engine
    // knows still decodes and the extra ones are skipped. With 10 fields, note 2 starts at float
    // 20.
    for (uint32_t n = 0; n < 128; ++n)
        for (uint32_t f = 0; f < F::kKeyFieldCount; ++f)
            out.mField[n][f] = F::ReadF32(p + 8 + 4 * (size_t(n) * fields + f));
    return true;
}

bool DecodeModel(const uint8_t* data, size_t size, SModel& scratch, SModel& out)
{
    if (!data || size < F::kStateTablesOffset + 4 || size > 65536)
        return false;
    if (std::memcmp(data, F::kStateMagic, 4) != 0 || F::ReadU16(data + 4) != F::kStateVersion)
        return false;
    if (F::ReadU32(data + 8) != size)
        return false;
    const uint32_t regions = F::ReadU16(data + 12), modes = F::ReadU16(data + 14);
    if (regions < 1 || regions > F::kMaxRegions || modes > F::kMaxUpperModes)
        return false;
    // One region without upper modes takes 296 bytes, twelve regions with twelve modes 2200. This
    // exact match is what lets next() below read without bounds checks.
    if (size != F::StateSize(regions, modes))
        return false;
    if (F::Crc32(data, size - 4) != F::ReadU32(data + size - 4))
        return false;

    // From here on scratch is overwritten, so a later failure leaves it half filled while out
    // keeps its old model. Regions past mRegionCount keep whatever scratch held before.
    scratch.mProfile = F::ReadU16(data + 6);
    scratch.mRegionCount = regions;
    scratch.mModeCount = modes;
    scratch.mMask = F::ReadU64(data + 16);
    for (uint32_t i = 0; i < F::kParamCount; ++i)
    {
        const float v = F::ReadF32(data + F::kStateValuesOffset + 4 * i);
        if (!std::isfinite(v))
            return false;
        // Finite values outside the table's range are clamped, not refused: a tuning of 500
        // becomes 480.
        scratch.mValues[i] = std::fmin(kParamInfo[i].mMax, std::fmax(kParamInfo[i].mMin, v));
    }
    const uint8_t* p = data + F::kStateTablesOffset;
    auto next = [&p]()
    {
        const float v = F::ReadF32(p);
        p += 4;
        return v;
    };
    float lastNote = -1.0f;
    for (uint32_t r = 0; r < regions; ++r)
    {
        SRegion& region = scratch.mRegions[r];
        region.mNote = next();
        region.mFundamentalT60 = next();
        region.mTonebarDetune = next();
        region.mTonebarT60 = next();
        // The tests are written as negated comparisons so that a NaN fails them. Notes must rise
        // strictly, which refuses duplicates; starting from -1 admits note 0.
        if (!(region.mNote > lastNote) || !(region.mNote <= 127.f) || !(region.mFundamentalT60 > 0.01f) ||
            !(region.mFundamentalT60 < 120.f) || !(std::fabs(region.mTonebarDetune) < 200.f) ||
            !(region.mTonebarT60 > 0.01f) || !(region.mTonebarT60 < 240.f))
            return false;
        lastNote = region.mNote;
        for (uint32_t m = 0; m < modes; ++m)
        {
            region.mRatio[m] = next();
            region.mAmplitude[m] = next();
            region.mT60[m] = next();
            if (!(region.mRatio[m] > 1.01f && region.mRatio[m] < 200.f) ||
                !(std::fabs(region.mAmplitude[m]) < 4.f) ||
                !(region.mT60[m] > 0.001f && region.mT60[m] < 60.f))
                return false;
        }
    }
    for (float& v : scratch.mPickup)
    {
        v = next();
        if (!(std::fabs(v) < 64.f))
            return false;
    }
    for (float& v : scratch.mHammer)
    {
        v = next();
        if (!(v >= 0.f && v < 16.f))
            return false;
    }
    // Stricter limits for single fields, after the loops have already ruled out NaN and gross
    // values.
    if (!(scratch.mHammer[F::kHammerContactScale] > 0.1f) || scratch.mHammer[F::kHammerVelocityDrive] > 1.f ||
        !(scratch.mPickup[F::kPickupSensitivity] > 0.f))
        return false;
    out = scratch;
    return true;
}

} // namespace Vantrel::ToneEngine
