/*
 * Loads libsndfile at run time and wraps its C functions in a shared library object and a per-file
 * handle. GetInstance builds the library on first use: Create takes a candidate file or the
 * fallback, and Resolve then fetches the entry points. A handle asks for that instance only when
 * it needs it, so loading errors surface as exceptions from the first Open. After Open, ReadAll
 * pulls the frames block by block through ReadFrames. One mutex guards both the instance and the
 * test factory that can replace it.
 */
#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"

#include "basictools/DynamicLibrary.h"
#include "basictools/Resources.h"
#include "basictools/logger/LogHandler.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>

namespace Vantrel::SoundFile
{

const char* const kSndFileLibraryName = "libsndfile.so.1";

namespace
{

std::string JoinCandidate(std::string folder, const char* sub)
{
    // Strips trailing separators but leaves a lone "/": "/opt/res/" with "../Shared" gives
    // "/opt/res/../Shared/libsndfile.so.1".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
    {
        folder.pop_back();
    }
    return folder + "/" + sub + "/" + kSndFileLibraryName;
}

bool IsRegularFile(const std::string& path)
{
    struct stat status
    {
    };
    // stat follows links, so a library name that is a link to the real file counts as regular.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::mutex& InstanceMutex()
{
    // A function-local static is built on first use, so code that runs during static
    // initialisation can already lock it. The two slots below are built the same way and must be
    // touched only with this mutex held.
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SndFileLibrary>& InstanceSlot()
{
    static std::unique_ptr<SndFileLibrary> instance;
    return instance;
}

SndFileLibrary::Factory& FactorySlot()
{
    static SndFileLibrary::Factory factory;
    return factory;
}

} // namespace

SndFileLibrary::SndFileLibrary() : mLibrary(std::make_unique<WrapperLib::DynamicLibrary>()) {}

// Defined here, where DynamicLibrary is a complete type, as unique_ptr needs to delete it.
SndFileLibrary::~SndFileLibrary() = default;

const std::string& SndFileLibrary::GetLastLoaderError() const
{
    return mLibrary->GetLastError();
}

std::vector<std::string> SndFileLibrary::GetCandidates()
{
    std::vector<std::string> candidates;
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (resources.empty())
    {
        // Only logged: the other two bases may still supply a library.
        LogError("description", "Resources Folder not yet defined");
    }
    const std::string root = JuceVantrelLib::GetBinaryBaseFolder();
    const std::string programData = Resources::GetInstance()->GetProgramDataFolder();
    // The order is the priority, since Create takes the first candidate that exists.
    const std::pair<const std::string*, const char*> bases[] = {
        {&resources, "../Shared"}, {&root, "Shared"}, {&programData, "Vantrel/Shared"}};
    for (const auto& [base, sub] : bases)
    {
        // A folder not known yet would make the candidate relative.
        if (!base->empty() && base->front() == '/')
        {
            candidates.push_back(JoinCandidate(*base, sub));
        }
    }
    return candidates;
}

bool SndFileLibrary::LoadSystemLibrary(WrapperLib::DynamicLibrary& library)
{
    // The bare name carries no folder, which leaves the search to the system's loader.
    return library.LoadLibrary(kSndFileLibraryName, false);
}

std::unique_ptr<SndFileLibrary> SndFileLibrary::Create(const std::vector<std::string>& candidates,
                                                       const FallbackLoader& fallback)
{
    std::unique_ptr<SndFileLibrary> library(new SndFileLibrary());
    // Picks the first absolute path that is a regular file, without trying to load it yet.
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const std::string& path)
                                    { return !path.empty() && path.front() == '/' && IsRegularFile(path); });
    if (found != candidates.end())
    {
        library->mPath = *found;
        // A file that exists but does not load ends the search: neither later candidates nor the
        // fallback are tried. The fallback serves only when no candidate file exists.
        if (!library->mLibrary->LoadLibrary(found->c_str(), false))
        {
            throw std::runtime_error("ERROR : unable to find libsndfile at " + library->mPath);
        }
    }
    else
    {
        library->mPath = kSndFileLibraryName;
        if (!fallback || !fallback(*library->mLibrary))
        {
            throw std::runtime_error("ERROR : unable to find libsndfile folder");
        }
    }
    library->Resolve();
    return library;
}

void SndFileLibrary::Resolve()
{
    // Lookup is by name alone, so the signatures written here must match the library's C
    // declarations; a wrong one would not be noticed until the call. Only the four entries that
    // the handle's methods use are checked below, so code that uses another must test it first.
    WrapperLib::DynamicLibrary& dl = *mLibrary;
    sf_open = dl.GetFunction<SNDFILE*(const char*, int, SF_INFO*)>("sf_open", true);
    sf_close = dl.GetFunction<int(SNDFILE*)>("sf_close", true);
    sf_readf_float = dl.GetFunction<sf_count_t(SNDFILE*, float*, sf_count_t)>("sf_readf_float", true);
    sf_seek = dl.GetFunction<sf_count_t(SNDFILE*, sf_count_t, int)>("sf_seek", true);
    sf_strerror = dl.GetFunction<const char*(SNDFILE*)>("sf_strerror", true);
    sf_write_sync = dl.GetFunction<void(SNDFILE*)>("sf_write_sync", true);
    sf_writef_float = dl.GetFunction<sf_count_t(SNDFILE*, const float*, sf_count_t)>("sf_writef_float", true);
    sf_get_chunk_iterator =
        dl.GetFunction<SF_CHUNK_ITERATOR*(SNDFILE*, const SF_CHUNK_INFO*)>("sf_get_chunk_iterator", true);
    sf_get_chunk_size =
        dl.GetFunction<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)>("sf_get_chunk_size", true);
    sf_get_chunk_data =
        dl.GetFunction<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)>("sf_get_chunk_data", true);
    sf_open_virtual = dl.GetFunction<SNDFILE*(SF_VIRTUAL_IO*, int, SF_INFO*, void*)>("sf_open_virtual", true);

    // Checked here so that no reader calls an empty entry later.
    const std::pair<bool, const char*> required[] = {{static_cast<bool>(sf_open), "sf_open"},
                                                     {static_cast<bool>(sf_close), "sf_close"},
                                                     {static_cast<bool>(sf_readf_float), "sf_readf_float"},
                                                     {static_cast<bool>(sf_strerror), "sf_strerror"}};
    for (const auto& [present, name] : required)
    {
        if (!present)
        {
            throw std::runtime_error("ERROR : libsndfile at " + mPath + " lacks " + name);
        }
    }
}

SndFileLibrary& SndFileLibrary::GetInstance()
{
    // Held while the library loads, so threads that arrive together wait and then share one
    // instance.
    std::lock_guard<std::mutex> lock(InstanceMutex());
    std::unique_ptr<SndFileLibrary>& instance = InstanceSlot();
    if (!instance)
    {
        // A throw leaves the slot empty: the next use searches again.
        instance =
            FactorySlot() ? FactorySlot()() : Create(GetCandidates(), &SndFileLibrary::LoadSystemLibrary);
    }
    return *instance;
}

// Dropping the instance makes the next GetInstance build one with the new factory. Handles keep a
// plain pointer to the old instance, so they must not be used after this call.
void SndFileLibrary::SetFactoryForTests(Factory factory)
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    FactorySlot() = std::move(factory);
    InstanceSlot().reset();
}

SndFileHandle::SndFileHandle(SndFileLibrary* library) : mLibrary(library) {}

SndFileHandle::~SndFileHandle()
{
    Close();
}

SndFileLibrary& SndFileHandle::Library()
{
    // Looked up late, so that constructing a handle neither loads the library nor throws.
    if (mLibrary == nullptr)
    {
        mLibrary = &SndFileLibrary::GetInstance();
    }
    return *mLibrary;
}

bool SndFileHandle::Open(const std::string& path, int mode, SF_INFO* info)
{
    // Closing first means that a failed open leaves the handle without a file rather than with the
    // previous one.
    Close();
    if (path.empty())
    {
        // An empty path only closes the handle and counts as success, so true does not prove that
        // a file is open.
        return true;
    }
    if (info == nullptr)
    {
        // libsndfile wants the format field to be zero when it opens a file for reading, so values
        // from an earlier file must not remain.
        mInfo = SF_INFO{};
        info = &mInfo;
    }
    mFile = Library().sf_open(path.c_str(), mode, info);
    if (mFile == nullptr)
    {
        return false;
    }
    // Keeps a copy of what the library filled in, because ReadAll relies on mInfo whichever
    // structure the caller passed.
    if (info != &mInfo)
    {
        mInfo = *info;
    }
    LogNotice("audio_engine", "libsndfile: Opened sample file " + path);
    return true;
}

void SndFileHandle::Close()
{
    // With no file open the library is not touched, so destroying an unused handle does not load
    // it.
    if (mFile != nullptr)
    {
        if (Library().sf_close(mFile) != 0)
        {
            LogError("audio_engine", "libsndfile: error while closing sample file");
        }
    }
    // Cleared even when sf_close reports an error, so that the same file is not closed twice.
    mFile = nullptr;
}

sf_count_t SndFileHandle::ReadFrames(float* buffer, sf_count_t frames)
{
    // Counts are in frames, so buffer needs room for frames times channels floats.
    if (mFile == nullptr || frames <= 0)
    {
        return 0;
    }
    return Library().sf_readf_float(mFile, buffer, frames);
}

// Reads on from the file's current position and does not seek, so call it once after Open. True
// means that the wanted number of frames arrived; on false, frames read so far may remain in the
// vectors. Mono fills only left.
bool SndFileHandle::ReadAll(std::vector<float>& left, std::vector<float>& right, uint64_t maxMs,
                            int64_t frameCap, const std::atomic<bool>* abort)
{
    const int channels = mInfo.channels;
    if (mFile == nullptr || (channels != 1 && channels != 2))
    {
        return false;
    }
    int64_t wanted = std::max<int64_t>(mInfo.frames, 0);
    if (maxMs > 0 && mInfo.samplerate > 0)
    {
        const uint64_t seconds = maxMs / 1000;
        // The division tests for overflow before multiplying. Only whole seconds count: 2500 ms at
        // 44100 allows 2 x 44100 = 88200 frames. A maxMs of 0 sets no limit.
        const uint64_t limit = seconds > static_cast<uint64_t>(INT64_MAX / mInfo.samplerate)
                                   ? static_cast<uint64_t>(INT64_MAX)
                                   : seconds * static_cast<uint64_t>(mInfo.samplerate);
        wanted = std::min<int64_t>(wanted, static_cast<int64_t>(limit));
    }
    constexpr int64_t kBlock = 512;
    constexpr int64_t kFirstReserve = int64_t{1} << 16;
    // A caller that passes one vector for both sides gets only the second channel of a stereo
    // file.
    const bool shared = &left == &right;
    left.clear();
    right.clear();
    // The header's frame count may be huge or wrong, so at most 65536 frames are reserved up front
    // and the vectors grow with the data that really arrives.
    left.reserve(static_cast<size_t>(std::min({wanted, frameCap, kFirstReserve})));
    if (channels == 2 && !shared)
    {
        right.reserve(left.capacity());
    }
    float block[kBlock * 2];
    int64_t done = 0;
    while (done < wanted)
    {
        // Relaxed order is enough, because the flag carries no other data with it. It is tested
        // once per block of up to 512 frames.
        if (abort != nullptr && abort->load(std::memory_order_relaxed))
        {
            return false;
        }
        const sf_count_t got = ReadFrames(block, std::min(kBlock, wanted - done));
        if (got <= 0)
        {
            break;
        }
        // Tested before the block is stored, so the vectors do not grow past frameCap.
        if (done + got > frameCap)
        {
            throw std::length_error("sample too long to display");
        }
        for (sf_count_t k = 0; k < got; ++k)
        {
            if (channels == 1)
            {
                left.push_back(block[k]);
            }
            else if (shared)
            {
                left.push_back(block[2 * k + 1]);
            }
            else
            {
                left.push_back(block[2 * k]);
                right.push_back(block[2 * k + 1]);
            }
        }
        done += got;
    }
    // A file that ends before its header's count gives false, though the frames it did hold stay
    // in the vectors.
    return done == wanted;
}

const char* SndFileHandle::GetErrorText()
{
    // A null file asks libsndfile for its last general error, the one that describes a failed
    // open, when there is no file to ask about.
    return Library().sf_strerror(nullptr);
}

std::string CheckSampleFile(const std::string& path)
{
    if (path.empty() || path.front() != '/')
    {
        return "relative path";
    }
    struct stat status
    {
    };
    // stat follows links, so a link to a regular file passes, while folders and pipes are refused;
    // opening a pipe could block.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        return "not a regular file";
    }
    // The limit is 2147483648 bytes, and a file of exactly that size still passes.
    if (status.st_size > (int64_t{2} << 30))
    {
        return "file too large";
    }
    return {};
}

} // namespace Vantrel::SoundFile
