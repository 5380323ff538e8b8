/*
 * Checks how a pack's icon path is chosen, which icon files may be loaded and which icons folder
 * the catalogue keeps. IconsFolder builds a real folder tree with good and bad entries, and its
 * Pack method makes the record that GetPackIconPath turns into a path. IsLoadablePackIcon is then
 * asked about files that vary in size, declared sides, kind and location. The last test sends
 * folders through a store and reads them back by pack name.
 */
#include "StoreTestSupport.h"

#include "SoundStore/PackIcons.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

using namespace StoreTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// The PNG signature and an image header declaring the given pixel size.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end: 8 signature bytes, 4 of chunk length and 4 of chunk name make 16.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const uint32_t side : {width, height})
    {
        for (const int shift : {24, 16, 8, 0})
        {
            // PNG stores numbers with the high byte first, so 64 becomes 00 00 00 40, and the two
            // sides sit at offsets 16 and 20.
            bytes += static_cast<char>((side >> shift) & 0xFF);
        }
    }
    // These five bytes complete the 13 that the chunk length announces (4 + 4 + 5). No checksum or
    // pixels follow, so 42.png below passes on 29 bytes of header.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

const std::string kPng = PngHeader(64, 64);

// A mirror's icons folder with the pack's own icon, a default, an offer
// image, a link to an image outside and that outside image.
struct IconsFolder
{
    IconsFolder()
    {
        icons = temp.MakeFolder("icons");
        temp.WriteFile("icons/42.png", kPng);
        temp.WriteFile("icons/default.png", kPng);
        temp.WriteFile("icons/offer.png", kPng);
        temp.WriteFile("icons/notes.txt", "not an image");
        outside = temp.WriteFile("outside/evil.png", kPng);
        // The link's own name lies inside the folder and its target is a valid PNG, so name and
        // content give no reason to refuse it; where it leads does.
        fs::create_symlink(outside, icons + "/link.png");
        temp.MakeFolder("icons/folder.png");
    }
    SoundStorePackInfo Pack(int32_t id, const std::string& folder, const std::string& offer) const
    {
        SoundStorePackInfo pack;
        pack.productId = id;
        pack.iconsFolder = folder;
        pack.offerLabel = offer;
        return pack;
    }
    TempFolder temp;
    std::string icons;
    std::string outside;
};

} // namespace

// The offer label is a path only when it names an existing entry inside the
// icons folder; otherwise the product's icon, else the folder's default.
TEST(PackIconPath, OfferLabelOnlyInsideTheIconsFolder)
{
    IconsFolder f;
    const std::string& icons = f.icons;
    struct Case
    {
        const char* what;
        int32_t id;
        std::string folder;
        std::string offer;
        std::string expected;
    };
    // The offer has to be a full path: "offer.png" exists in the folder, yet this relative
    // spelling falls back to 42.png. Id 43 has no file of its own and so gets default.png. With an
    // empty folder the bare name default.png comes back, even for an offer that exists.
    const Case cases[] = {
        {"offer inside", 42, icons, icons + "/offer.png", icons + "/offer.png"},
        {"no offer", 42, icons, "", icons + "/42.png"},
        {"offer text", 42, icons, "-30% this week", icons + "/42.png"},
        {"offer outside", 42, icons, f.outside, icons + "/42.png"},
        {"offer climbing out", 42, icons, icons + "/../outside/evil.png", icons + "/42.png"},
        {"offer through a link out", 42, icons, icons + "/link.png", icons + "/42.png"},
        {"offer relative", 42, icons, "offer.png", icons + "/42.png"},
        {"offer missing", 42, icons, icons + "/gone.png", icons + "/42.png"},
        {"offer is the folder", 42, icons, icons, icons + "/42.png"},
        {"no own icon", 43, icons, "", icons + "/default.png"},
        {"no own icon, bad offer", 43, icons, f.outside, icons + "/default.png"},
        {"no icons folder", 42, "", icons + "/offer.png", "default.png"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPackIconPath(f.Pack(c.id, c.folder, c.offer)), c.expected) << c.what;
    }
}

TEST(PackIconPath, OnlyConfinedSmallPngFilesAreLoaded)
{
    IconsFolder f;
    const std::string& icons = f.icons;
    const std::string big = f.temp.WriteFile("icons/big.png", kPng);
    // Growing the file adds zero bytes behind a valid header, so its size is the sole reason for
    // refusal; limit.png shows that the bound itself is still allowed.
    fs::resize_file(big, kMaxPackIconBytes + 1);
    const std::string limit = f.temp.WriteFile("icons/limit.png", kPng);
    fs::resize_file(limit, kMaxPackIconBytes);
    // Declared pixel sizes: a small file may announce a huge picture.
    const std::pair<const char*, std::string> headers[] = {
        {"huge", PngHeader(20000, 20000)},
        {"wide", PngHeader(kMaxPackIconSide + 1, 1)},
        {"tall", PngHeader(1, kMaxPackIconSide + 1)},
        {"no width", PngHeader(0, 64)},
        {"no height", PngHeader(64, 0)},
        {"negative", PngHeader(0x80000000u, 64)},
        {"largest", PngHeader(kMaxPackIconSide, kMaxPackIconSide)},
        {"no header", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '.')},
    };
    // The sides are tried at the bound and one above it. 0x80000000 would be negative as a signed
    // 32-bit number and slip under an upper bound alone. The case without a header is 24 bytes
    // long, enough to reach both sides, so a length check would not catch it.
    for (const auto& [name, bytes] : headers)
    {
        f.temp.WriteFile("icons/" + std::string(name) + ".png", bytes);
    }
    struct Case
    {
        std::string path;
        std::string folder;
        bool loadable;
    };
    const Case cases[] = {
        {icons + "/42.png", icons, true},
        {limit, icons, true},
        {big, icons, false},
        {icons + "/huge.png", icons, false},
        {icons + "/wide.png", icons, false},
        {icons + "/tall.png", icons, false},
        {icons + "/no width.png", icons, false},
        {icons + "/no height.png", icons, false},
        {icons + "/negative.png", icons, false},
        {icons + "/largest.png", icons, true},
        {icons + "/no header.png", icons, false},
        {icons + "/notes.txt", icons, false},
        {icons + "/folder.png", icons, false},
        {icons + "/link.png", icons, false},
        {icons + "/gone.png", icons, false},
        {f.outside, icons, false},
        {icons + "/../outside/evil.png", icons, false},
        {"42.png", icons, false},
        {icons + "/42.png", "", false},
        {icons + "/42.png", "icons", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsLoadablePackIcon(c.path, c.folder), c.loadable) << c.path << " in " << c.folder;
    }
}

// Only an absolute icons folder that names no parent reaches the catalogue.
TEST(PackIconPath, CatalogueStoresOnlyAbsoluteIconsFolders)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    const std::pair<std::string, std::string> cases[] = {
        {"/mirror/icons/7", "/mirror/icons/7"},
        {"", ""},
        {"icons/7", ""},
        {"/mirror/../etc", ""},
        {"/mirror/./icons", ""},
    };
    int32_t id = 1;
    for (const auto& [folder, stored] : cases)
    {
        // Each case gets its own id and name, so the read by name below cannot return the folder
        // stored by an earlier case.
        SoundStorePackInfo pack = Pack(id, "Pack " + std::to_string(id));
        pack.iconsFolder = folder;
        store->StorePackRecord(pack);
        EXPECT_EQ(store->GetPackInfo(pack.name).iconsFolder, stored) << folder;
        ++id;
    }
    EXPECT_EQ(StorableIconsFolder("/a/b"), "/a/b");
    EXPECT_EQ(StorableIconsFolder("a/b"), "");
}
