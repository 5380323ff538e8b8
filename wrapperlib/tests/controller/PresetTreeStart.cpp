// corvana_preset_tree_start: one start of the real edit controller on the
// real catalogue, in a process of its own, as a musician's host makes it with
// the editor open (the browser's toolbar attached, the catalogue scanned),
// then its close; it writes what the start saw into a report file.
//
//   corvana_preset_tree_start --folder DIR --report FILE [--user-folder DIR]
//       [--as-user UID:GID] [--playlist PRESET]... [--unset VARIABLE]...
//
// DIR/Resources is the bundle's resources folder (the content description,
// the mapping and a bare interface description are written there when they
// are missing; put the shipped presets in DIR/Resources/presets); HOME, XDG_DATA_HOME and XDG_CONFIG_HOME are
// "home", "data" and "config" below the user folder (DIR/user unless given);
// each --unset names one of them the start runs without.
// Started by root with --as-user, it takes that user and group (and no
// supplementary groups) before anything else runs, so permissions bite as
// they do for a musician; tests run it through RunPresetTreeStart
// (PresetTreeStart.h), which hands the folder to that user first. Each
// --playlist file is appended to a new playlist "Tree" after the scan. The
// report holds one record a line, fields separated by tabs, with "\\", "\n"
// and "\t" escaped: uid, browser, idle, init_ms, scan_ms, read_bytes (what the
// process read, /proc/self/io), unavailable (why there is no browser),
// integrity (the catalogue's integrity check), root, one "row <visible>
// <file> <name>" per catalogue row, one "message" per toolbar message,
// notice, one "entry <playlist> <key> <file>" per playlist entry, and one
// "log" per log line.
#include "ControllerHarness.h"

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "basictools/Resources.h"

#include "testsupport/BytesRead.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;
namespace fs = std::filesystem;
namespace jvl = Vantrel::JuceVantrelLib;

namespace
{

struct SArgs
{
    std::string mFolder;
    std::string mUserFolder;
    std::string mReport;
    long mUid = -1;
    long mGid = -1;
    std::vector<std::string> mPlaylist;
    std::vector<std::string> mUnset;
};

std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '\\')
        {
            out += "\\\\";
        }
        else if (c == '\n')
        {
            out += "\\n";
        }
        else if (c == '\t')
        {
            out += "\\t";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

class RecordingToolbar : public jvl::IPresetToolbarView
{
public:
    bool IsPopupShowing() const override { return false; }
    void ShowLoadResult(int32_t) override {}
    void RefreshAfterPresetLoad() override {}
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        mMessages.push_back(title + " | " + message);
    }
    std::vector<std::string> mMessages;
};

class TreeStart : public ControllerFixture
{
public:
    void TestBody() override {}

    int Run(const SArgs& args)
    {
        // The fixture's set-up with the given folders.
        InstrumentParamDescArray::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        const auto folder = [&args](const char* variable, const char* name) -> std::optional<std::string>
        {
            if (std::find(args.mUnset.begin(), args.mUnset.end(), variable) != args.mUnset.end())
            {
                return std::nullopt;
            }
            return args.mUserFolder + "/" + name;
        };
        mUserFolders = std::make_unique<Vantrel::TestSupport::ScopedUserFolders>(
            folder("HOME", "home"), folder("XDG_DATA_HOME", "data"), folder("XDG_CONFIG_HOME", "config"));
        const std::string resources = args.mFolder + "/Resources";
        fs::create_directories(resources);
        for (const auto& [name, source] :
             {std::pair<const char*, const char*>{"Corvana.xml", CORVANA_CONTENT_FILE},
              {"mapping.pref.xml", CORVANA_MAPPING_FILE}})
        {
            const std::string target = resources + "/" + name;
            if (!fs::exists(target))
            {
                fs::copy_file(source, target);
            }
            std::ifstream in(target, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            (name == std::string("Corvana.xml") ? mContent : mMappingConfig) = text.str();
        }
        // The browser is made from the interface description; a bare one serves.
        if (!fs::exists(resources + "/Corvana_gui.xml"))
        {
            std::ofstream(resources + "/Corvana_gui.xml") << "<rootnode/>";
        }
        Vantrel::Resources::GetInstance()->SetResourcesFolder(resources);
        CLog::GetInstance()->LoadConf(mFolder.WriteFile(
            "log.conf", "preset info\ndatabase warning\ndescription info\ngui notice\nstate notice\n"));
        mLog = std::make_unique<LogCapture>();
        BaseController::SetProductNameOverride("Corvana");
        jvl::RegisterPresetBrowserControllerCreator(&jvl::CreatePresetBrowserControllerOrNull);

        std::ostringstream report;
        const auto begin = std::chrono::steady_clock::now();
        BaseController* controller = Create();
        const auto created = std::chrono::steady_clock::now();
        jvl::PresetBrowserController* browser = nullptr;
        try
        {
            browser = dynamic_cast<jvl::PresetBrowserController*>(
                &controller->GetPresetManager()->GetPresetBrowserController());
        }
        catch (const std::exception&)
        {
            // The plug-in runs without a browser; the log says why.
        }
        report << "uid\t" << ::getuid() << "\n";
        report << "browser\t" << (browser != nullptr) << "\n";
        report << "unavailable\t"
               << Escape(controller->GetPresetManager()->GetPresetBrowserUnavailableReason()) << "\n";
        report << "init_ms\t"
               << std::chrono::duration_cast<std::chrono::milliseconds>(created - begin).count() << "\n";
        RecordingToolbar toolbar;
        if (browser != nullptr)
        {
            Scan(*browser, toolbar, report);
            if (!args.mPlaylist.empty())
            {
                OnMessageThread(
                    [&]
                    {
                        jvl::PlaylistController& playlists = browser->GetPlaylists();
                        playlists.CreateOrRenamePlaylist("Tree", 0, true);
                        playlists.AppendPresetsToPlaylist(args.mPlaylist, 0, true);
                    });
            }
            Describe(*browser, toolbar, report);
            OnMessageThread([&] { browser->SetPresetToolbar(nullptr); });
        }
        mControllers.clear();
        Destroy(controller);
        mController = nullptr;
        SyncMessageThread();
        report << "read_bytes\t" << Vantrel::TestSupport::BytesReadSoFar() << "\n";
        std::istringstream lines(mLog->All());
        for (std::string line; std::getline(lines, line);)
        {
            report << "log\t" << Escape(line) << "\n";
        }
        TearDown();
        jvl::RegisterPresetBrowserControllerCreator(nullptr);
        std::ofstream out(args.mReport, std::ios::binary | std::ios::trunc);
        out << report.str();
        out.close();
        return out ? 0 : 3;
    }

private:
    void Scan(jvl::PresetBrowserController& browser, RecordingToolbar& toolbar, std::ostringstream& report)
    {
        const auto begin = std::chrono::steady_clock::now();
        OnMessageThread(
            [&]
            {
                browser.SetPresetToolbar(&toolbar);
                browser.RequestPopulation();
            });
        bool idle = false;
        for (int poll = 0; poll < 6000 && !idle; ++poll)
        {
            OnMessageThread([&] { idle = browser.IsPopulateIdle() && !browser.IsPopulationPending(); });
            if (!idle)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const auto end = std::chrono::steady_clock::now();
        // The end of the update runs on the message thread a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SyncMessageThread();
        report << "idle\t" << idle << "\n";
        report << "scan_ms\t" << std::chrono::duration_cast<std::chrono::milliseconds>(end - begin).count()
               << "\n";
    }

    void Describe(jvl::PresetBrowserController& browser, RecordingToolbar& toolbar,
                  std::ostringstream& report)
    {
        OnMessageThread(
            [&]
            {
                jvl::Database& db = browser.GetModel().GetDatabase();
                std::string integrity;
                db.executeToString("PRAGMA integrity_check", integrity);
                report << "integrity\t" << Escape(integrity) << "\n";
                report << "root\t" << Escape(browser.GetModel().GetDatabasePath()) << "\n";
                db.executeRows("SELECT hide_in_browser, file_path, name FROM Preset_Id ORDER BY file_path",
                               [&report](const jvl::SqlRow& row)
                               {
                                   if (row.Count() == 3)
                                   {
                                       report << "row\t" << (row.String(0) == "0") << "\t"
                                              << Escape(row.String(1)) << "\t" << Escape(row.String(2))
                                              << "\n";
                                   }
                                   return 0;
                               });
                for (const std::string& message : toolbar.mMessages)
                {
                    report << "message\t" << Escape(message) << "\n";
                }
                report << "notice\t" << Escape(browser.GetResultListNotice()) << "\n";
                std::string playlist;
                for (const jvl::SPlaylistRow& row : browser.GetPlaylists().GetRowModel())
                {
                    if (row.mIsPlaylist)
                    {
                        playlist = row.mName;
                        continue;
                    }
                    report << "entry\t" << Escape(playlist) << "\t" << row.mPresetKey << "\t"
                           << Escape(row.mFilePath) << "\n";
                }
            });
    }
};

bool ParseIds(const std::string& text, long& uid, long& gid)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
    {
        return false;
    }
    char* end = nullptr;
    uid = std::strtol(text.c_str(), &end, 10);
    gid = std::strtol(text.c_str() + colon + 1, &end, 10);
    return uid >= 0 && gid >= 0;
}

// Takes the user before any thread is started, for good: a process that
// could become root again would not show what the user meets.
bool BecomeUser(long uid, long gid)
{
    // Dumpable again, so that the process reads its own /proc files.
    return ::setgroups(0, nullptr) == 0 && ::setgid(static_cast<gid_t>(gid)) == 0 &&
           ::setuid(static_cast<uid_t>(uid)) == 0 && ::setuid(0) != 0 &&
           ::geteuid() == static_cast<uid_t>(uid) && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    SArgs args;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--folder")
        {
            args.mFolder = value;
        }
        else if (key == "--user-folder")
        {
            args.mUserFolder = value;
        }
        else if (key == "--report")
        {
            args.mReport = value;
        }
        else if (key == "--playlist")
        {
            args.mPlaylist.push_back(value);
        }
        else if (key == "--unset")
        {
            args.mUnset.push_back(value);
        }
        else if (key != "--as-user" || !ParseIds(value, args.mUid, args.mGid))
        {
            std::cerr << "unknown argument " << key << "\n";
            return 2;
        }
    }
    if (args.mFolder.empty() || args.mReport.empty() || argc % 2 == 0)
    {
        std::cerr
            << "usage: " << argv[0]
            << " --folder DIR --report FILE [--user-folder DIR] [--as-user UID:GID] [--playlist FILE]...\n"
               "    [--unset HOME|XDG_DATA_HOME|XDG_CONFIG_HOME]...\n";
        return 2;
    }
    if (args.mUserFolder.empty())
    {
        args.mUserFolder = args.mFolder + "/user";
    }
    if (args.mUid >= 0 && ::geteuid() == 0 && !BecomeUser(args.mUid, args.mGid))
    {
        std::perror("cannot become the user");
        return 4;
    }
    TreeStart start;
    return start.Run(args);
}
