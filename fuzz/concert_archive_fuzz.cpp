// The concert archive check and extraction. Whatever the archive holds, an
// accepted one extracts only below its destination folder, and nothing
// larger than the limits is written.

#include "FuzzSupport.h"

#include "ziptool/FolderArchive.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Writes the input as an archive beside an empty "out" folder, extracts it there if the check
// accepts it, then inspects their common parent.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs on the first input only: 64 entries, 1 MiB each, 2 MiB in total.
    static const bool limited = []
    {
        Vantrel::WrapperLib::SArchiveLimits limits;
        limits.mMaxEntries = 64;
        limits.mMaxEntryBytes = 1 << 20;
        limits.mMaxTotalBytes = 2 << 20;
        Vantrel::WrapperLib::SetArchiveLimits(limits);
        return true;
    }();
    (void)limited;
    const fs::path root = fs::path(Vantrel::Fuzz::ScratchFolder()) / "concert";
    std::error_code error;
    // Files left from the previous input would otherwise count in this one's total.
    fs::remove_all(root, error);
    fs::create_directories(root / "out");
    const fs::path archive = root / "input.svconcert";
    // The temporary stream closes at the end of this statement, so the data is flushed before
    // CheckArchive opens the file.
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string top;
    if (!Vantrel::WrapperLib::CheckArchive(archive.string(), ".svconcert", top))
    {
        return 0;
    }
    Vantrel::WrapperLib::ExtractArchive(archive.string(), (root / "out").string());
    uint64_t total = 0;
    // Walks the parent, not "out": an entry "../x" written to root/x has first component "x" and
    // fails the check.
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path relative = entry.path().lexically_relative(root);
        const std::string first = relative.begin()->string();
        CORVANA_FUZZ_CHECK(first == "out" || first == "input.svconcert");
        CORVANA_FUZZ_CHECK(!entry.is_symlink());
        if (entry.is_regular_file() && first == "out")
        {
            total += entry.file_size();
        }
    }
    CORVANA_FUZZ_CHECK(total <= (2u << 20));
    return 0;
}
