/*
 * Asks the host for its name, tells by that name whether it is the standalone program, and dumps
 * state streams for debugging. IsStandaloneHost relies on GetHostName, whose failures all come
 * back as an empty string. The dump is independent of both and works from the stream's current
 * position.
 */
#include "Params/WrapperHelpers.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <utf8.h>

#include <cstdio>
#include <vector>

namespace Vantrel::WrapperLib
{

const char* const kStandaloneHostName = "Standalone Vantrel";

std::string GetHostName(Steinberg::FUnknown* hostContext)
{
    if (hostContext == nullptr)
    {
        return std::string();
    }
    Steinberg::Vst::IHostApplication* application = nullptr;
    if (hostContext->queryInterface(Steinberg::Vst::IHostApplication::iid,
                                    reinterpret_cast<void**>(&application)) != Steinberg::kResultOk ||
        application == nullptr)
    {
        return std::string();
    }
    Steinberg::Vst::String128 name = {};
    std::string result;
    if (application->getName(name) == Steinberg::kResultOk)
    {
        // Ends the text even if the host filled all 128 units.
        name[127] = 0;
        std::u16string wide;
        for (size_t i = 0; i < 128 && name[i] != 0; ++i)
        {
            wide.push_back(static_cast<char16_t>(name[i]));
        }
        try
        {
            utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(result));
        }
        catch (const std::exception&)
        {
            result.clear();
        }
    }
    // Gives back the reference that queryInterface added, also when getName failed.
    application->release();
    return result;
}

bool IsStandaloneHost(Steinberg::FUnknown* hostContext)
{
    // A host without a name gives an empty string and so counts as not standalone.
    return GetHostName(hostContext) == kStandaloneHostName;
}

void DumpStreamToFile(Steinberg::IBStream* stream, const std::string& fileName)
{
    if (stream == nullptr)
    {
        return;
    }
    CLog* log = CLog::GetInstance();
    // A threshold above 0 leaves before any folder or file is created.
    if (log->GetThreshold("state") > 0)
    {
        return;
    }
    // Debug dumps go to the user's log folder, never into the installed resources.
    const std::string folder = UserFolders::GetLogFolder();
    if (folder.empty() || !UserFolders::CreateFolders(folder))
    {
        return;
    }
    std::FILE* file = std::fopen((folder + fileName).c_str(), "wb");
    if (file == nullptr)
    {
        return;
    }
    Steinberg::int64 position = 0;
    Steinberg::int64 end = 0;
    stream->tell(&position);
    stream->seek(0, Steinberg::IBStream::kIBSeekEnd, &end);
    // The file is already open for writing here, so an empty stream still leaves an empty file.
    if (end == 0)
    {
        log->Log("state", 4, "Error when writing file to stream");
        std::fclose(file);
        stream->seek(position, Steinberg::IBStream::kIBSeekSet, nullptr);
        return;
    }
    stream->seek(position, Steinberg::IBStream::kIBSeekSet, nullptr);
    // Only the rest of the stream is taken: position 100 and end 300 give 200 bytes. A position at
    // or past the end gives none.
    std::vector<char> bytes(static_cast<size_t>(end > position ? end - position : 0));
    Steinberg::int32 read = 0;
    if (!bytes.empty())
    {
        stream->read(bytes.data(), static_cast<Steinberg::int32>(bytes.size()), &read);
        // Writes the count actually read, so a short read adds no padding.
        std::fwrite(bytes.data(), 1, static_cast<size_t>(read), file);
    }
    std::fclose(file);
    stream->seek(position, Steinberg::IBStream::kIBSeekSet, nullptr);
}

} // namespace Vantrel::WrapperLib
