// The store pack archive check and extraction under the store's rules.
// Whatever the archive holds, an accepted one extracts only below its
// destination, into the store's top folders, without links, and never more
// bytes than the total allows.

#include "FuzzSupport.h"

#include "ziptool/FolderArchive.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The same rules go to the check and to the extraction, and the folder is then walked to see what
// really reached the disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vantrel::WrapperLib::SArchiveRules rules;
    rules.mTopFolders = {"Presets", "Samples", "Shared"};
    rules.mMaxEntries = 64;
    rules.mMaxNameBytes = 1024;
    rules.mMaxTotalBytes = 2u << 20;
    const fs::path root = fs::path(Vantrel::Fuzz::ScratchFolder()) / "store";
    std::error_code error;
    // Files left by an earlier input would be counted in the walk below, so the folder starts
    // empty each time.
    fs::remove_all(root, error);
    fs::create_directories(root / "out");
    const fs::path archive = root / "pack.zip";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // check opens the file.
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string reason;
    if (!Vantrel::WrapperLib::CheckArchive(archive.string(), rules, reason))
    {
        CORVANA_FUZZ_CHECK(!reason.empty());
        return 0;
    }
    uint64_t reported = 0;
    // The result is not looked at, since the limits below must hold for a partial extraction too.
    Vantrel::WrapperLib::ExtractArchive(
        archive.string(), (root / "out").string(), rules,
        [&reported](uint64_t bytes)
        {
            reported = bytes;
            return true;
        },
        reason);
    CORVANA_FUZZ_CHECK(reported <= rules.mMaxTotalBytes);
    uint64_t total = 0;
    // The walk starts at the root, one level above the destination, so an entry that climbs out of
    // "out" by one step is met as well.
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path relative = entry.path().lexically_relative(root);
        auto part = relative.begin();
        const std::string first = part->string();
        CORVANA_FUZZ_CHECK(first == "out" || first == "pack.zip");
        CORVANA_FUZZ_CHECK(!entry.is_symlink());
        // For "out/Presets/a" the second part is "Presets"; for "out" itself there is none and the
        // test is skipped.
        if (first == "out" && ++part != relative.end())
        {
            const std::string top = part->string();
            CORVANA_FUZZ_CHECK(top == "Presets" || top == "Samples" || top == "Shared");
        }
        if (entry.is_regular_file() && first == "out")
        {
            total += entry.file_size();
        }
    }
    CORVANA_FUZZ_CHECK(total <= rules.mMaxTotalBytes);
    return 0;
}
