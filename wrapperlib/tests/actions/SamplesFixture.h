/*
 * Lets the samples manager run against a pretend machine whose user folders lie below a given
 * root. Machine sets the folders, parses an element and creates the manager on a SamplesHost,
 * which holds the parameters and notes the preset listeners; the manager's reports collect in a
 * RecordingSampleListener. Make has to come before any use of mManager, and a new call replaces
 * the manager while the parameters and earlier reports stay. ScanTree takes a picture of a folder
 * tree that tests compare before and after a step.
 */
#pragma once

#include "LogCapture.h"

#include "FakeActionHost.h"
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/actions/SamplesManager.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace SamplesTest
{

using Vantrel::JuceVantrelLib::AudioSample;
using Vantrel::JuceVantrelLib::ISamplesManager;
using namespace Vantrel::WrapperLib;

// SamplesHost registers these ids under the names that kElement uses; the manager finds its
// parameters by name, so the two have to match.
constexpr uint32_t kIndexer = 0x80000100u;
constexpr uint32_t kSample1 = 0x80000101u;
constexpr uint32_t kPath1 = 0x80000102u;
constexpr uint32_t kSample2 = 0x80000103u;
constexpr uint32_t kPath2 = 0x80000104u;
// The instrument whose samples folder the tests use (this product's entry).
constexpr int32_t kInstrument = 17;

// The parameters of one machine as the edit controller holds them, with the
// preset manager's listeners recorded.
class SamplesHost : public Testing::FakeActionHost
{
public:
    SamplesHost()
    {
        for (const auto& [id, name] :
             std::vector<std::pair<uint32_t, std::string>>{{kIndexer, "SampleIndexer"},
                                                           {kSample1, "Sample1"},
                                                           {kPath1, "Sample1Path"},
                                                           {kSample2, "Sample2"},
                                                           {kPath2, "Sample2Path"}})
        {
            AddData(id, name, 0);
        }
    }
    std::string Text(uint32_t id)
    {
        const std::vector<uint8_t> bytes = Bytes(id);
        return std::string(bytes.begin(), bytes.end());
    }
    // As a preset or the host sets it.
    void SetBytes(uint32_t id, const std::string& bytes, int32_t origin = 4)
    {
        // Origin 4 counts as a change from outside, which the manager handles. Origin 2 and the
        // manager's own origin are ones it leaves alone, so a test passes 2 to set a value without
        // a reaction.
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        Param(id).SetValue(value, origin);
    }
    bool HasPresetManager() override { return mHasPresetManager; }
    void AddPresetListener(PresetManagerListener* listener) override { mPresetListeners.insert(listener); }
    void RemovePresetListener(PresetManagerListener* listener) override { mPresetListeners.erase(listener); }

    std::set<PresetManagerListener*> mPresetListeners;
    bool mHasPresetManager = true;
};

struct SReport
{
    uint32_t mId;
    uint32_t mCode;
    std::string mPath;
    bool operator==(const SReport& other) const
    {
        return mId == other.mId && mCode == other.mCode && mPath == other.mPath;
    }
};

inline std::ostream& operator<<(std::ostream& stream, const SReport& report)
{
    return stream << "{" << std::hex << report.mId << std::dec << ", " << report.mCode << ", " << report.mPath
                  << "}";
}

class RecordingSampleListener : public ISamplesManager::IListener
{
public:
    void OnSampleChanged(uint32_t id, uint32_t code, const std::string& path) override
    {
        mReports.push_back({id, code, path});
    }
    std::vector<SReport> mReports;
};

inline const char* kElement = "<samplesmanager>"
                              "<indexer param=\"SampleIndexer\"/>"
                              "<sample param=\"Sample1\" processor_param=\"Sample1Path\"/>"
                              "<sample param=\"Sample2\" processor_param=\"Sample2Path\"/>"
                              "</samplesmanager>";

// One machine: its user folders below root, its parameters and, once made,
// its samples manager.
class Machine
{
public:
    explicit Machine(const std::string& root) : mFolders(root) {}

    SamplesManager& Make(const std::string& element = kElement)
    {
        // The old manager goes first, so it has left the listener lists before its successor joins
        // them. If Create throws, mManager stays null.
        mManager.reset();
        // Kept in a member because the parser works in place on this text.
        mText = element;
        XmlDocument document;
        document.parse<0>(&mText[0]);
        mManager = SamplesManager::Create(document.first_node(), "SamplesManager", mParams.NameToId(),
                                          &mParams, kInstrument, true);
        mManager->AddListener(&mListener);
        return *mManager;
    }
    std::string SamplesFolder() const { return mManager->GetSamplesRootFolder(); }
    // The processor path's text and whether it ends in exactly one zero byte.
    std::string ProcessorPath(uint32_t id)
    {
        const std::string bytes = mParams.Text(id);
        // Empty means that no sample is set. Otherwise the zero has to be the last byte and the
        // only one, and it is cut off: six bytes for "a.wav" give five characters.
        EXPECT_TRUE(bytes.empty() || (bytes.back() == '\0' && bytes.find('\0') == bytes.size() - 1))
            << "processor path of " << bytes.size() << " bytes";
        return bytes.empty() ? bytes : bytes.substr(0, bytes.size() - 1);
    }

    // Members are destroyed in reverse order, so the manager goes before the parameters and the
    // listener it is registered with.
    Vantrel::TestSupport::ScopedUserFolders mFolders;
    SamplesHost mParams;
    RecordingSampleListener mListener;
    std::unique_ptr<SamplesManager> mManager;
    std::string mText;
};

// Every regular file and link below root, with its content (a link's target).
inline std::map<std::string, std::string> ScanTree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root))
    {
        // Links are tested first because is_regular_file follows them. The iterator doesn't enter
        // linked folders, so such a link is one entry too.
        if (item.is_symlink())
        {
            files[item.path().string()] = "-> " + fs::read_symlink(item.path()).string();
        }
        else if (item.is_regular_file())
        {
            files[item.path().string()] = Vantrel::TestSupport::TempFolder::ReadFile(item.path().string());
        }
    }
    return files;
}

} // namespace SamplesTest
