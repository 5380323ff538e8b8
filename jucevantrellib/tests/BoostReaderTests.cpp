// Boost's own text input archive reads what we write: a mirror of the records
// with Boost serialize functions of the same class versions.
#include "jucevantrellib/Preset/PresetData.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace Mirror
{
// The member order here is free; the order in serialize is what has to match the written stream,
// because a text archive carries no field names.
struct Id
{
    std::string name, pack, soundDesigner, type, comment, instrumentVersion, productInfo;
    int32_t instrument = 0, mode = 0, variation = 0;
    std::vector<std::string> characteristics;
    bool factory = false, favorite = false;
    uint64_t time = 0;
    // Serialized below as three separate values. Passing the whole array would make Boost expect
    // an element count in front of them.
    unsigned char legacy[3] = {};
    std::vector<int32_t> productIds;
    std::map<std::string, std::string> metadata;

    template <class A> void serialize(A& ar, unsigned)
    {
        ar& name& pack& instrument& soundDesigner& type& characteristics& factory& favorite& comment& time&
                instrumentVersion& legacy[0] &
            legacy[1] & legacy[2] & mode& variation& productIds& productInfo& metadata;
    }
};

struct Preset
{
    Id id;
    std::vector<Id> children;
    std::vector<std::vector<Id>> groups;
    std::map<std::string, float> values;
    std::map<std::string, std::string> texts;

    // The nested Id records and containers are read through Boost's own container support, so
    // their counts and per-class data have to be written exactly as Boost does it.
    template <class A> void serialize(A& ar, unsigned) { ar& id& children& groups& values& texts; }
};
} // namespace Mirror

// Boost refuses to load a class whose archived version is higher than the one declared here, so
// these follow the version the writer puts out.
BOOST_CLASS_VERSION(Mirror::Id, 7)
BOOST_CLASS_VERSION(Mirror::Preset, 7)

TEST(BoostReader, ReadsOurPresetArchive)
{
    using namespace Vantrel::JuceVantrelLib;
    PresetData preset;
    // The double space shows that strings are read by their length prefix and not split at blanks.
    preset.mId = PresetDataId("My Pack", "A name with  spaces", "Keys", "Me", 1);
    preset.mId.mInstrumentId = 17;
    preset.mId.mCharacteristics = {"Dark", "Soft"};
    preset.mId.mTimeLastSave = 1700000000;
    // 255 would come back wrong if the byte were written as a signed character.
    preset.mId.mLegacyBytes = {{1, 2, 255}};
    preset.mId.mTags = {"live", "stage"};
    preset.mId.mProductIds = {3, -4};
    PresetDataId child("C", "Child", "Bass", "", 0);
    preset.mChildren = {child, PresetDataId()};
    // The empty second group checks that a zero count is written and read in its place.
    preset.mGroups = {{child}, {}};
    // One third has no exact decimal form, so the exact comparison at the end holds only if enough
    // digits are written.
    preset.mParamValues = {{"Volume", 0.25f}, {"Tone", 1.0f / 3.0f}, {"Big", -1.5e-7f}};
    // Length 6 keeps the embedded zero byte, the blank and the line break.
    preset.mStringParams = {{"Sample", std::string("a\0b c\n", 6)}};

    std::stringstream stream;
    WritePresetArchive(stream, preset);
    Mirror::Preset mirror;
    {
        boost::archive::text_iarchive archive(stream);
        // Boost throws on a malformed stream, which would fail the test before any comparison.
        archive >> mirror;
    }
    EXPECT_EQ(mirror.id.name, "A name with  spaces");
    EXPECT_EQ(mirror.id.instrument, 17);
    EXPECT_EQ(mirror.id.characteristics, preset.mId.mCharacteristics);
    EXPECT_EQ(mirror.id.time, 1700000000u);
    EXPECT_EQ(mirror.id.legacy[2], 255);
    // The test never sets this, and the mirror starts at 0, so -1 can only have come from the
    // archive.
    EXPECT_EQ(mirror.id.variation, -1);
    EXPECT_EQ(mirror.id.productIds, preset.mId.mProductIds);
    // Tags have no field of their own in the stream; they travel as one metadata entry joined with
    // a bar.
    EXPECT_EQ(mirror.id.metadata.at("Tags"), "live|stage");
    ASSERT_EQ(mirror.children.size(), 2u);
    EXPECT_EQ(mirror.children[0].name, "Child");
    ASSERT_EQ(mirror.groups.size(), 2u);
    EXPECT_EQ(mirror.groups[0][0].pack, "C");
    EXPECT_EQ(mirror.values, preset.mParamValues);
    EXPECT_EQ(mirror.texts, preset.mStringParams);
}
