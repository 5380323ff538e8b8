/*
 * Drives LocalPackService and ScriptedPackService through whole requests and checks both the
 * reports and the files they leave. ServiceFixture builds archives, registers them for the lookup
 * and owns the temporary folder, while Recorder gathers what is reported. Reports travel either
 * through a PostQueue, which the test thread drains, or through a poster that runs them at once on
 * the worker. The service works with the fixture, the recorder and any queue, so these are
 * declared before it and outlive it. Results are read after a drain or WaitIdle.
 */
#include "SoundStore/Local/ScriptedPackService.h"
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"

#include "RawZip.h"
#include "TestLog.h"
#include "testsupport/PostQueue.h"
#include "testsupport/TempFolder.h"
#include "ziptool/FolderArchive.h"

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::PostQueue;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// Archives of tens of megabytes take a while in the sanitizer trees.
constexpr std::chrono::seconds kWait(60);

// Records the reports and the thread they came on.
struct Recorder : IPackDownloadListener
{
    std::vector<float> mProgress;
    std::vector<bool> mFinished;
    bool mOffThread = false;
    // Taken when the recorder is built, so the thread that builds it is the one that reports are
    // expected on.
    const std::thread::id mThread = std::this_thread::get_id();

    void OnDownloadProgress(int32_t, float fraction) override
    {
        // Once set, the flag stays set; a later report on the right thread cannot hide an earlier
        // one on a wrong thread.
        mOffThread |= std::this_thread::get_id() != mThread;
        mProgress.push_back(fraction);
    }
    void OnDownloadFinished(int32_t, bool success) override
    {
        mOffThread |= std::this_thread::get_id() != mThread;
        mFinished.push_back(success);
    }
};

std::string Sha256Of(const std::string& path)
{
    Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
    const std::string bytes = TempFolder::ReadFile(path);
    sha.update(bytes.data(), bytes.size());
    return Poco::DigestEngine::digestToHex(sha.digest());
}

// A store mirror with archives and a temporary folder.
struct ServiceFixture
{
    TempFolder folder;
    std::string tmp = folder.MakeFolder("tmp/0123-4567-89ab-cdef");
    std::map<int32_t, SPackArchive> archives;

    PackArchiveLookup Lookup()
    {
        // The lambda keeps a pointer to the fixture and reads archives when it is called, so
        // entries added or altered after the service is built still count, and the fixture must
        // outlive the lambda.
        return [this](int32_t id, SPackArchive& archive)
        {
            const auto it = archives.find(id);
            if (it == archives.end())
            {
                return false;
            }
            archive = it->second;
            return true;
        };
    }
    // Registers an archive with its true size and hash.
    SPackArchive& Add(int32_t id, const std::string& path)
    {
        // Size and hash are read from the file now, so the archive must already have its final
        // content. The reference returned stays valid when other ids are added, because a map does
        // not move its elements.
        archives[id] = {path, fs::file_size(path), Sha256Of(path)};
        return archives[id];
    }
    // A large sampleBytes stretches the sample file, which gives a test time to act while the
    // request runs; the other three files hold 10 bytes together.
    std::string GoodArchive(const std::string& name, std::size_t sampleBytes = 1000)
    {
        const std::string pack = folder.MakeFolder("source/" + name);
        folder.WriteFile("source/" + name + "/Presets/Corvana/Factory/Warm Keys/Bright", "bright");
        folder.WriteFile("source/" + name + "/Presets/Warm Keys.json", "{}");
        folder.WriteFile("source/" + name + "/Shared/Warm Keys/ir.wav", "ir");
        folder.WriteFile("source/" + name + "/Samples/Rhodes/C3.wav", std::string(sampleBytes, 'x'));
        const std::string zip = folder / ("mirror/packs/" + name + ".zip");
        fs::create_directories(fs::path(zip).parent_path());
        std::string error;
        EXPECT_TRUE(Vantrel::WrapperLib::WriteFolderArchive(zip, pack, "", error, 0)) << error;
        return zip;
    }
    std::string Raw(const std::string& name, const std::vector<SRawEntry>& entries)
    {
        const std::string zip = folder / ("mirror/packs/" + name + ".zip");
        fs::create_directories(fs::path(zip).parent_path());
        WriteRawZip(zip, entries);
        return zip;
    }
    std::vector<std::string> TmpEntries() const
    {
        // The order is whatever the file system gives, so a caller that expects several names has
        // to sort them. Dot names are included, so hidden leftovers show up.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp))
        {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

} // namespace

TEST(LocalPackService, GoodArchiveArrivesInPlace)
{
    ServiceFixture f;
    f.Add(7, f.GoodArchive("seven"));
    PostQueue queue;
    Recorder recorder;
    LocalPackService service(f.tmp, f.Lookup(), queue.Poster());
    ASSERT_TRUE(service.Request(7, f.tmp + "/Warm Keys", recorder));
    ASSERT_TRUE(queue.DrainUntil([&] { return !recorder.mFinished.empty(); }, kWait));
    // Runs whatever was posted behind the finish report, so a second finish would show in the next
    // check.
    queue.Drain();
    EXPECT_EQ(recorder.mFinished, std::vector<bool>{true});
    EXPECT_FALSE(recorder.mOffThread);
    ASSERT_GE(recorder.mProgress.size(), 2u);
    EXPECT_EQ(recorder.mProgress.front(), 0.0f);
    EXPECT_EQ(recorder.mProgress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(recorder.mProgress.begin(), recorder.mProgress.end()));
    EXPECT_EQ(TempFolder::ReadFile(f.tmp + "/Warm Keys/Presets/Corvana/Factory/Warm Keys/Bright"), "bright");
    EXPECT_TRUE(fs::is_regular_file(f.tmp + "/Warm Keys/Presets/Warm Keys.json"));
    EXPECT_EQ(TempFolder::ReadFile(f.tmp + "/Warm Keys/Shared/Warm Keys/ir.wav"), "ir");
    EXPECT_EQ(f.TmpEntries(), std::vector<std::string>{"Warm Keys"});
}

TEST(LocalPackService, RequestsItCannotServeAreRefused)
{
    ServiceFixture f;
    f.Add(7, f.GoodArchive("seven"));
    PostQueue queue;
    Recorder recorder;
    LocalPackService service(f.tmp, f.Lookup(), queue.Poster());
    // With an empty folder, the target "/Warm Keys" still has the form of folder, slash and name,
    // so the empty folder itself must be the reason to refuse.
    LocalPackService noFolder("", f.Lookup(), queue.Poster());
    EXPECT_FALSE(service.Request(8, f.tmp + "/Warm Keys", recorder));       // unknown product
    EXPECT_FALSE(service.Request(7, f.folder / "tmp/Warm Keys", recorder)); // not in the folder
    // Starts with the folder's text but names tmp/Warm Keys, the same place as the line above, so
    // comparing prefixes would not be enough.
    EXPECT_FALSE(service.Request(7, f.tmp + "/../Warm Keys", recorder));
    EXPECT_FALSE(service.Request(7, f.tmp + "/.hidden", recorder));
    EXPECT_FALSE(noFolder.Request(7, "/Warm Keys", recorder));
    // Work started by mistake would post its reports before the services turn idle; draining
    // earlier could miss them.
    service.WaitIdle();
    noFolder.WaitIdle();
    queue.Drain();
    EXPECT_TRUE(recorder.mProgress.empty());
    EXPECT_TRUE(recorder.mFinished.empty());
    EXPECT_TRUE(f.TmpEntries().empty());
}

// Each archive is refused: one report of failure and nothing left behind.
TEST(LocalPackService, CraftedArchivesFailAndLeaveNothing)
{
    const std::string marker = "Presets/Warm Keys.json";
    struct Case
    {
        const char* name;
        std::vector<SRawEntry> entries;
        std::function<void(SPackArchive&)> lie; // what the catalogue states wrongly
        std::string reason;                     // in the logged refusal
    };
    // In the octal mode 0120777 the part 0120000 marks a symbolic link on Unix, and the entry's
    // data is the link's target.
    SRawEntry link{"Presets/Corvana/Factory/Warm Keys/out", "/etc", 0120777};
    SRawEntry lyingSize{"Samples/a.wav", "0123456789"};
    lyingSize.mDeclaredSize = 4;
    SRawEntry shortData{"Samples/a.wav", "0123"};
    shortData.mDeclaredSize = 10;
    SRawEntry huge1{"Samples/a.wav", "a"};
    // Each stated size fits a 32-bit field, but two make 8,053,063,680 bytes. Summed in 32 bits
    // they would wrap to 3,758,096,384, back under 4 GiB. The real data is one byte each, so the
    // stated sizes must lead to the refusal.
    huge1.mDeclaredSize = 0xF0000000;
    SRawEntry huge2{"Samples/b.wav", "b"};
    huge2.mDeclaredSize = 0xF0000000;
    // Bad entries come after a good marker, so its absence cannot be the reason. Raising the
    // stated size by one and lowering it by one end in different refusals, and the expected text
    // tells them apart. The long name has 8 + 1020 = 1028 bytes. An empty entry list stands for a
    // file that is no archive.
    const std::vector<Case> cases = {
        {"hash mismatch",
         {{marker, "{}"}},
         [](SPackArchive& a) { a.mSha256[0] = a.mSha256[0] == '0' ? '1' : '0'; },
         "SHA-256 differs"},
        {"size mismatch", {{marker, "{}"}}, [](SPackArchive& a) { a.mSize += 1; }, "archive size"},
        {"shorter than stated",
         {{marker, "{}"}},
         [](SPackArchive& a) { a.mSize -= 1; },
         "larger than the catalogue states"},
        {"path traversal", {{marker, "{}"}, {"Presets/../../evil", "x"}}, nullptr, "\"..\" component"},
        {"absolute entry", {{marker, "{}"}, {"/tmp/evil", "x"}}, nullptr, "absolute entry name"},
        {"backslash", {{marker, "{}"}, {"Presets\\..\\evil", "x"}}, nullptr, "backslash"},
        {"drive letter", {{marker, "{}"}, {"C:/Presets/evil", "x"}}, nullptr, "drive letter"},
        {"link entry", {{marker, "{}"}, link}, nullptr, "symbolic link entry"},
        {"long name",
         {{marker, "{}"}, {"Samples/" + std::string(1020, 'n'), "x"}},
         nullptr,
         "longer than 1024 bytes"},
        {"other top folder", {{marker, "{}"}, {"Plugins/x.so", "x"}}, nullptr, "outside the top folders"},
        {"file at the top", {{marker, "{}"}, {"db.db3", "x"}}, nullptr, "outside the top folders"},
        {"more bytes than stated", {{marker, "{}"}, lyingSize}, nullptr, "than its stated size"},
        {"fewer bytes than stated", {{marker, "{}"}, shortData}, nullptr, "than its stated size"},
        {"over 4 GiB stated", {{marker, "{}"}, huge1, huge2}, nullptr, "bytes in all"},
        {"not an archive", {}, nullptr, "no entry"},
    };
    for (const Case& c : cases)
    {
        ServiceFixture f;
        std::string zip = f.Raw("crafted", c.entries);
        if (c.entries.empty())
        {
            std::ofstream(zip, std::ios::trunc) << "not a zip at all";
        }
        // Registered once the file has its final content, so size and hash are true until lie
        // changes them. The plain text file therefore matches both and is refused for having no
        // entry.
        SPackArchive& archive = f.Add(3, zip);
        if (c.lie)
        {
            c.lie(archive);
        }
        PostQueue queue;
        Recorder recorder;
        LogCapture log("internal debug\n");
        {
            // Leaving this block joins the worker, so the temporary folder is at rest when it is
            // examined.
            LocalPackService service(f.tmp, f.Lookup(), queue.Poster());
            ASSERT_TRUE(service.Request(3, f.tmp + "/Warm Keys", recorder)) << c.name;
            ASSERT_TRUE(queue.DrainUntil([&] { return !recorder.mFinished.empty(); }, kWait)) << c.name;
        }
        queue.Drain();
        EXPECT_EQ(recorder.mFinished, std::vector<bool>{false}) << c.name;
        EXPECT_TRUE(log.Contains(c.reason)) << c.name << ": " << log.Text();
        ASSERT_FALSE(recorder.mProgress.empty()) << c.name;
        EXPECT_EQ(recorder.mProgress.front(), 0.0f) << c.name;
        EXPECT_LT(recorder.mProgress.back(), 1.0f) << c.name;
        EXPECT_TRUE(f.TmpEntries().empty()) << c.name;
        EXPECT_FALSE(fs::exists(f.folder / "evil")) << c.name;
    }
}

// The entry count is a parameter of the rules; a lower limit shows it works
// without writing 65,536 entries.
TEST(LocalPackService, EntryCountAndTotalLimitsApply)
{
    for (const bool countLimit : {true, false})
    {
        ServiceFixture f;
        // The archive itself is good and its files hold 6 + 2 + 2 + 5000 = 5010 bytes, so in the
        // second round the total limit of 4 is what refuses it.
        f.Add(3, f.GoodArchive("three", 5000));
        Vantrel::WrapperLib::SArchiveRules rules = GetStorePackArchiveRules();
        (countLimit ? rules.mMaxEntries : rules.mMaxTotalBytes) = 4;
        PostQueue queue;
        Recorder recorder;
        LocalPackService service(f.tmp, f.Lookup(), queue.Poster(), rules);
        ASSERT_TRUE(service.Request(3, f.tmp + "/Warm Keys", recorder));
        ASSERT_TRUE(queue.DrainUntil([&] { return !recorder.mFinished.empty(); }, kWait));
        EXPECT_EQ(recorder.mFinished, std::vector<bool>{false}) << countLimit;
        EXPECT_TRUE(f.TmpEntries().empty()) << countLimit;
    }
}

TEST(LocalPackService, CancelReportsEachRequestOnce)
{
    ServiceFixture f;
    // 8 MiB keeps the worker busy, so that the cancel tends to arrive while this request runs and
    // the second still waits.
    f.Add(1, f.GoodArchive("one", 8 << 20));
    f.Add(2, f.GoodArchive("two"));
    PostQueue queue;
    Recorder first;
    Recorder second;
    LocalPackService service(f.tmp, f.Lookup(), queue.Poster());
    ASSERT_TRUE(service.Request(1, f.tmp + "/One", first));
    ASSERT_TRUE(service.Request(2, f.tmp + "/Two", second));
    service.CancelAll();
    ASSERT_TRUE(
        queue.DrainUntil([&] { return !first.mFinished.empty() && !second.mFinished.empty(); }, kWait));
    // Every report is posted once the service is idle: a late duplicate
    // would be in the queue now.
    service.WaitIdle();
    queue.Drain();
    EXPECT_EQ(second.mFinished, std::vector<bool>{false});
    ASSERT_EQ(first.mFinished.size(), 1u);
    // The second never started; the first either finished before the cancel
    // reached it or left nothing.
    EXPECT_FALSE(fs::exists(f.tmp + "/Two"));
    // Either outcome is allowed for the first request, but the folder and the report must agree.
    EXPECT_EQ(fs::exists(f.tmp + "/One"), first.mFinished[0]);
}

// A cancel that arrives in the last phase, after the archive was extracted,
// still ends the request as failed and leaves no pack.
TEST(LocalPackService, CancelInTheLastPhaseFailsAndLeavesNothing)
{
    ServiceFixture f;
    f.Add(1, f.GoodArchive("one"));
    // The recorder must exist before the service and yet call it, so it holds the address of this
    // pointer, which is filled once the service is built and before the first request.
    LocalPackService* running = nullptr;
    struct CancellingRecorder : Recorder
    {
        LocalPackService** mService = nullptr;
        void OnDownloadProgress(int32_t id, float fraction) override
        {
            Recorder::OnDownloadProgress(id, fraction);
            // The upper bound leaves out the report of 1.0. CancelAll runs here on the worker
            // itself, so it must not wait for that worker to finish.
            if (fraction >= 0.9f && fraction < 1.0f)
            {
                (*mService)->CancelAll();
            }
        }
    } recorder;
    recorder.mService = &running;
    // Reports run at once on the worker: the cancel lands inside the phase.
    LocalPackService service(f.tmp, f.Lookup(), [](std::function<void()> report) { report(); });
    running = &service;
    ASSERT_TRUE(service.Request(1, f.tmp + "/One", recorder));
    // Without a queue there is nothing to drain; waiting makes sure the worker is done with the
    // recorder before it is read.
    service.WaitIdle();
    EXPECT_EQ(recorder.mFinished, std::vector<bool>{false});
    EXPECT_TRUE(f.TmpEntries().empty());
}

// Destroying the service mid-download joins its worker and delivers
// nothing afterwards, even reports already queued.
TEST(LocalPackService, DestructionMidDownloadDeliversNothing)
{
    ServiceFixture f;
    f.Add(1, f.GoodArchive("big", 32 << 20));
    PostQueue queue;
    Recorder recorder;
    {
        LocalPackService service(f.tmp, f.Lookup(), queue.Poster());
        ASSERT_TRUE(service.Request(1, f.tmp + "/Big", recorder));
        // Waits for the first progress report and no longer, so that the 32 MiB request is still
        // under way when the block ends.
        ASSERT_TRUE(queue.DrainUntil([&] { return !recorder.mProgress.empty(); }, kWait));
    }
    // Counted after the service is gone: reports it left in the queue are run by the drain and
    // must not reach the recorder.
    const std::size_t seen = recorder.mProgress.size();
    queue.Drain();
    EXPECT_EQ(recorder.mProgress.size(), seen);
    EXPECT_TRUE(recorder.mFinished.empty());
    for (const std::string& name : f.TmpEntries())
    {
        // The pack may be complete by then, so its own folder is allowed; a work folder under
        // another name is not.
        EXPECT_EQ(name, "Big") << "leftover " << name;
    }
}

TEST(ScriptedPackService, ScriptsRefusalsFailuresAndCompletions)
{
    TempFolder folder;
    folder.WriteFile("pack/Presets/Warm Keys.json", "{}");
    PostQueue queue;
    Recorder recorder;
    ScriptedPackService service(queue.Poster());
    service.SetPackFolder(folder / "pack");
    service.RefuseNext(2);
    EXPECT_FALSE(service.Request(5, folder / "tmp/A", recorder));
    EXPECT_FALSE(service.Request(5, folder / "tmp/A", recorder));
    EXPECT_EQ(service.GetRefusedCount(), 2);

    EXPECT_TRUE(service.Request(5, folder / "tmp/A", recorder));
    EXPECT_TRUE(recorder.mFinished.empty()); // reports are posted, never made inside Request
    queue.Drain();
    EXPECT_EQ(recorder.mFinished, std::vector<bool>{true});
    EXPECT_EQ(recorder.mProgress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(fs::is_regular_file(folder / "tmp/A/Presets/Warm Keys.json"));

    service.SetMode(ScriptedPackService::Mode::Fail);
    EXPECT_TRUE(service.Request(6, folder / "tmp/B", recorder));
    // Request 6 was made in Fail mode and still fails when drained after this change, so a request
    // keeps the mode it was made in.
    service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    EXPECT_TRUE(service.Request(7, folder / "tmp/C", recorder));
    EXPECT_TRUE(service.Request(8, folder / "tmp/D", recorder));
    queue.Drain();
    EXPECT_EQ(recorder.mFinished, (std::vector<bool>{true, false}));
    EXPECT_FALSE(fs::exists(folder / "tmp/B"));
    EXPECT_TRUE(service.Complete(7));
    EXPECT_FALSE(service.Complete(7));
    service.CancelAll();
    queue.Drain();
    EXPECT_EQ(recorder.mFinished, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(fs::is_regular_file(folder / "tmp/C/Presets/Warm Keys.json"));
    EXPECT_FALSE(fs::exists(folder / "tmp/D"));
    // Refused requests are counted too: three for 5, and one each for 6, 7 and 8.
    EXPECT_EQ(service.GetRequests().size(), 6u);
}

// A temporary folder named with trailing separators is the same folder: its
// pack folders are accepted, and a path out of it is still refused.
TEST(LocalPackService, TemporaryFolderWithTrailingSeparators)
{
    for (const char* spelling : {"/", "//", "/./"})
    {
        ServiceFixture f;
        f.Add(7, f.GoodArchive("seven"));
        Recorder recorder;
        // The pack paths below are built from the plain spelling, so the service has to treat both
        // spellings as one folder when it compares them.
        LocalPackService service(f.tmp + spelling, f.Lookup(),
                                 [](std::function<void()> report) { report(); });
        EXPECT_FALSE(service.Request(7, f.tmp + "/../Warm Keys", recorder)) << spelling;
        ASSERT_TRUE(service.Request(7, f.tmp + "/Warm Keys", recorder)) << spelling;
        service.WaitIdle();
        EXPECT_EQ(recorder.mFinished, std::vector<bool>{true}) << spelling;
        EXPECT_TRUE(fs::is_regular_file(f.tmp + "/Warm Keys/Presets/Warm Keys.json")) << spelling;
        EXPECT_EQ(f.TmpEntries(), std::vector<std::string>{"Warm Keys"}) << spelling;
    }
}

// An older copy of the pack gives way only once the new one is complete: it
// is moved aside and removed after the report. A cancel before the move keeps
// the old copy; a cancel after the report stops its removal at once, so that
// neither a cancel nor the destructor waits for a large removal (what is left
// lies in the store's temporary folder, which the store removes).
TEST(LocalPackService, OlderCopyGoesAfterTheNewOneIsInPlace)
{
    enum Cancel
    {
        kNever,
        kBeforeTheMove,
        kAfterTheReport
    };
    for (const Cancel cancel : {kNever, kBeforeTheMove, kAfterTheReport})
    {
        ServiceFixture f;
        f.Add(1, f.GoodArchive("one"));
        for (int i = 0; i < 50; ++i)
        {
            // WriteFile takes a path below the fixture's root, so the folder name here has to
            // match the one in tmp.
            f.folder.WriteFile("tmp/0123-4567-89ab-cdef/One/Samples/old" + std::to_string(i) + ".wav", "old");
        }
        LocalPackService* running = nullptr;
        struct CancellingRecorder : Recorder
        {
            Cancel mCancel = kNever;
            LocalPackService** mService = nullptr;
            void OnDownloadProgress(int32_t id, float fraction) override
            {
                Recorder::OnDownloadProgress(id, fraction);
                if (mCancel == kBeforeTheMove && fraction >= 0.9f && fraction < 1.0f)
                {
                    (*mService)->CancelAll();
                }
            }
            void OnDownloadFinished(int32_t id, bool success) override
            {
                Recorder::OnDownloadFinished(id, success);
                if (mCancel == kAfterTheReport)
                {
                    (*mService)->CancelAll();
                }
            }
        } recorder;
        recorder.mCancel = cancel;
        recorder.mService = &running;
        // Reports run at once on the worker, inside the phase they report.
        LocalPackService service(f.tmp, f.Lookup(), [](std::function<void()> report) { report(); });
        running = &service;
        ASSERT_TRUE(service.Request(1, f.tmp + "/One", recorder));
        service.WaitIdle();

        const bool replaced = cancel != kBeforeTheMove;
        EXPECT_EQ(recorder.mFinished, std::vector<bool>{replaced}) << cancel;
        EXPECT_EQ(fs::is_regular_file(f.tmp + "/One/Presets/Warm Keys.json"), replaced) << cancel;
        // The new pack has no old0.wav, so finding it after a replacement would show that the
        // copies were merged instead of exchanged.
        EXPECT_EQ(fs::exists(f.tmp + "/One/Samples/old0.wav"), !replaced) << cancel;
        std::vector<std::string> entries = f.TmpEntries();
        std::sort(entries.begin(), entries.end());
        if (cancel != kAfterTheReport)
        {
            EXPECT_EQ(entries, std::vector<std::string>{"One"}) << cancel;
            continue;
        }
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], "One");
        // rfind from position 0 can match only at the start, which makes this a prefix test. After
        // sorting, One comes first as the shorter of two names with the same start.
        EXPECT_EQ(entries[1].rfind("One.old-", 0), 0u) << entries[1];
        EXPECT_TRUE(fs::exists(f.tmp + "/" + entries[1] + "/Samples/old49.wav"));
    }
}

// The removal goes entry by entry: it stops as soon as it is asked to,
// removes links without following them, and a missing path counts as
// removed.
TEST(LocalPackService, TreeRemovalStopsWhenAsked)
{
    TempFolder folder;
    for (int i = 0; i < 10; ++i)
    {
        folder.WriteFile("tree/a/f" + std::to_string(i), "x");
    }
    folder.WriteFile("outside/keep", "k");
    fs::create_directory_symlink(folder / "outside", folder / "tree/link");
    int asked = 0;
    // Three questions get a yes and the fourth a no, so asked ends at 4: no further question
    // follows a no. The folder a has ten files, so three removals cannot empty it, whatever the
    // order.
    EXPECT_FALSE(RemoveTreeWhile(folder / "tree", [&asked] { return ++asked <= 3; }));
    EXPECT_EQ(asked, 4);
    EXPECT_TRUE(fs::is_directory(folder / "tree/a"));
    EXPECT_TRUE(RemoveTreeWhile(folder / "tree", [] { return true; }));
    // symlink_status would also reveal a dangling link left at the path, which a plain exists on
    // the path would report as missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "tree")));
    EXPECT_EQ(TempFolder::ReadFile(folder / "outside/keep"), "k");
    // The answer is no from the start, yet the result is true, since there is nothing to remove.
    EXPECT_TRUE(RemoveTreeWhile(folder / "missing", [] { return false; }));
}
