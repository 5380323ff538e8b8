// The real edit controller on the real catalogue, started and closed as a
// musician does it with the editor open: a fresh home and a clean close log
// no error, and a factory preset's favourite shows from the first frame.
#include "CatalogueFixture.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/QuietBrowserViews.h"

#include <sstream>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;
namespace jvl = Vantrel::JuceVantrelLib;

namespace
{

// The browser window as far as the controller asks it while it opens.
class QuietWindow : public Vantrel::TestSupport::QuietBrowserView
{
public:
    bool HasResultList() const override { return true; }
};

// The log's lines at error level or above.
std::string ErrorLines(const std::string& log)
{
    std::istringstream lines(log);
    std::string errors;
    for (std::string line; std::getline(lines, line);)
    {
        for (const char* level : {" | error  | ", " | except | ", " | assert | "})
        {
            if (line.find(level) != std::string::npos)
            {
                errors += line + "\n";
                break;
            }
        }
    }
    return errors;
}

class CleanStart : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The fixture's levels, and the start's information lines.
        mFolder.WriteFile("log.conf", "gui notice\nstate notice\nmidi info\naudio_engine notice\n"
                                      "description notice\ninit info\n");
        // A few factory presets, so that the browser has rows to read.
        for (const char* name : {"Init", "Bright", "Warm", "Dark"})
        {
            WriteFactoryPreset(name);
        }
    }

    // The editor opens: its toolbar and browser window attach, the browser
    // reads its lists off the message thread and the catalogue is scanned.
    void OpenEditor(BaseController* controller)
    {
        mWindow.mManager = controller->GetPresetManager();
        OnMessageThread(
            [&]
            {
                mBrowser->SetPresetToolbar(&mToolbar);
                mBrowser->SetBrowserViewReady(true);
                jvl::SBrowserWindowParts parts;
                parts.mWindow = &mWindow;
                mBrowser->InitBrowserView(parts);
            });
        EXPECT_TRUE(WaitForScan(true)) << "the scan and the lists end";
    }
    // The editor closes, then the host ends the instance.
    void Close(BaseController* controller)
    {
        OnMessageThread([&] { mBrowser->SetBrowserViewReady(false); });
        End(controller);
        SyncMessageThread();
    }
    std::string FactoryPreset(BaseController* controller) const
    {
        return controller->GetPresetManager()->mPresetsFolder + "/Corvana/Factory/Factory/Init";
    }
    Vantrel::TestSupport::RecordingToolbar mToolbar;
    QuietWindow mWindow;
};

} // namespace

// A fresh home: the first start seeds, scans and shows the lists, its close
// writes what it keeps; the second start and close find it all. No line of
// either is an error.
TEST_F(CleanStart, AFreshStartAndACleanCloseLogNoError)
{
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        BaseController* controller = Launch();
        ASSERT_NE(mBrowser, nullptr);
        OpenEditor(controller);
        Close(controller);
    }
    const std::string log = LogText();
    // The first start found no concert file and took it for none.
    EXPECT_NE(log.find("No concert file yet: "), std::string::npos) << log;
    EXPECT_EQ(ErrorLines(log), "");
}

// The factory init preset made a favourite in one session is a favourite in
// the next from its very start: before the editor opens or the catalogue is
// asked, the edited preset holds what its side file holds.
TEST_F(CleanStart, AFavouriteFactoryInitPresetIsOneFromTheStart)
{
    BaseController* controller = Launch();
    ASSERT_NE(mBrowser, nullptr);
    EXPECT_FALSE(controller->GetPresetManager()->GetCurrentEditedPreset().mFavorite);
    OpenEditor(controller);
    std::string key;
    const std::string path = FactoryPreset(controller);
    OnMessageThread(
        [&]
        {
            jvl::SqlText statement("SELECT key_id FROM Preset_Id WHERE file_path = ");
            statement.Text(path);
            mBrowser->GetModel().GetDatabase().executeToString(statement, key);
            mBrowser->SetFavorites({key}, true);
        });
    ASSERT_FALSE(key.empty());
    jvl::PresetDataId side;
    ASSERT_EQ(jvl::ReadFavoriteSideFile(path, side), jvl::ESideFile::kRead);
    ASSERT_TRUE(side.mFavorite);
    Close(controller);

    controller = Launch();
    ASSERT_NE(mBrowser, nullptr);
    const jvl::PresetDataId& current = controller->GetPresetManager()->GetCurrentEditedPreset();
    EXPECT_EQ(current.mName, "Init");
    EXPECT_TRUE(current.mFactory);
    EXPECT_TRUE(current.mFavorite);
    Close(controller);
}
