#include "basictools/logger/CLog.h"
#include "basictools/logger/LogFilePrefix.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

namespace
{

const char* const kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
constexpr int kLevelCount = 7;
constexpr int kDefaultThreshold = 3;
constexpr int kUnknownLevelThreshold = 4;
constexpr size_t kMaxConfLine = 255;
// No configured value holds a line break (ReadConf strips them): it marks a
// configuration that names no output file.
const char* const kNoFileNamed = "\n";

std::mutex& PrefixMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& FilePrefix()
{
    static std::string prefix;
    return prefix;
}

std::string WithFilePrefix(const std::string& name)
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    if (FilePrefix().empty())
    {
        return name;
    }
    const size_t slash = name.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return name.substr(0, start) + FilePrefix() + name.substr(start);
}

void AppendPadded(std::string& line, std::string_view field, size_t width)
{
    line.append(field);
    if (field.size() < width)
    {
        line.append(width - field.size(), ' ');
    }
}

std::string HexPointer(uintptr_t value)
{
    char text[2 + 2 * sizeof(uintptr_t) + 1];
    std::snprintf(text, sizeof(text), "0x%lx", static_cast<unsigned long>(value));
    return text;
}

void WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// The leading integer of a log.conf value as std::stoi reads it; text that
// does not start with a number, or a number outside 32 bits, counts as 0.
int LeadingInt(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    {
        return 0;
    }
    return static_cast<int>(value);
}

bool OnlyBlanks(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

// The textual local time with the weekday dropped, the year first, blanks as
// "_" and colons as "-".
std::string CLog::MakeTimeSuffix(std::time_t when)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "_%d_%s_%c%d_%02d-%02d-%02d", local.tm_year + 1900,
                  kMonths[local.tm_mon % 12],
                  local.tm_mday < 10 ? '_' : static_cast<char>('0' + local.tm_mday / 10), local.tm_mday % 10,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::time_t CLog::GetCreationTime() const
{
    return std::chrono::system_clock::to_time_t(mCreationTime);
}

CLog::CLog()
    : mCreationTime(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()))
{
}

CLog::~CLog()
{
    const int fd = mFile.exchange(-1);
    if (fd >= 0)
    {
        ::close(fd);
    }
}

const char* CLog::LevelName(int level)
{
    if (level < 0 || level >= kLevelCount)
    {
        return "?";
    }
    return kLevelNames[level];
}

bool CLog::Passes(const char* category, int level)
{
    if (level < mLowestThreshold.load(std::memory_order_acquire))
    {
        return false;
    }
    const std::string_view name(category != nullptr ? category : "(null)");
    {
        std::shared_lock<std::shared_mutex> lock(mThresholdMutex);
        const auto it = mThresholds.find(name);
        if (it != mThresholds.end())
        {
            return level >= it->second;
        }
    }
    std::unique_lock<std::shared_mutex> lock(mThresholdMutex);
    const auto it = mThresholds.try_emplace(std::string(name), kDefaultThreshold).first;
    return level >= it->second;
}

int CLog::GetThreshold(const char* category)
{
    const std::string_view name(category != nullptr ? category : "(null)");
    {
        std::shared_lock<std::shared_mutex> lock(mThresholdMutex);
        const auto it = mThresholds.find(name);
        if (it != mThresholds.end())
        {
            return it->second;
        }
    }
    std::unique_lock<std::shared_mutex> lock(mThresholdMutex);
    return mThresholds.try_emplace(std::string(name), kDefaultThreshold).first->second;
}

// Replaces the thresholds with these (swapped in), or adds these to them (an
// existing entry wins); under the threshold lock.
void CLog::SetThresholdsLocked(Thresholds& thresholds, bool replace)
{
    if (replace)
    {
        mThresholds.swap(thresholds);
    }
    else
    {
        for (auto& entry : thresholds)
        {
            mThresholds.try_emplace(entry.first, entry.second);
        }
    }
    int lowest = kDefaultThreshold;
    for (const auto& entry : mThresholds)
    {
        lowest = std::min(lowest, entry.second);
    }
    mLowestThreshold.store(lowest, std::memory_order_release);
}

void CLog::WritePointer(std::ostream& stream, const void* pointer)
{
    stream << HexPointer(reinterpret_cast<uintptr_t>(pointer));
}

void CLog::ThrowLogicError(const char* expression)
{
    throw std::logic_error(expression != nullptr ? expression : "(null)");
}

std::string CLog::FormatLine(const char* category, int level, const std::string& message) const
{
    const auto now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const long long elapsedMs = (now - mCreationTime).count() / 1000;

    std::string line;
    line.reserve(64 + message.size());
    line += "[LOG] ";
    AppendPadded(line, std::to_string(elapsedMs), 6);
    line += " | ";
    AppendPadded(line, HexPointer(static_cast<uintptr_t>(pthread_self())), 5);
    line += " | ";
    AppendPadded(line, category != nullptr ? category : "(null)", 15);
    line += " | ";
    AppendPadded(line, LevelName(level), 6);
    line += " | ";
    line += message;
    line += '\n';
    return line;
}

void CLog::Emit(const char* category, int level, const std::string& message)
{
    const std::string line = FormatLine(category, level, message);
    const int fd = mFile.load(std::memory_order_acquire);
    if (fd >= 0)
    {
        WriteAll(fd, line);
    }
    std::shared_lock<std::shared_mutex> lock(mOutputMutex);
    if (mOutput != nullptr)
    {
        mOutput->Write(line);
    }
}

void CLog::SetOutput(Output* output)
{
    std::unique_lock<std::shared_mutex> lock(mOutputMutex);
    mOutput = output;
}

bool CLog::ClearOutputIf(Output* expected)
{
    std::unique_lock<std::shared_mutex> lock(mOutputMutex);
    if (mOutput != expected)
    {
        return false;
    }
    mOutput = nullptr;
    return true;
}

CLog::Output* CLog::GetOutput() const
{
    std::shared_lock<std::shared_mutex> lock(mOutputMutex);
    return mOutput;
}

void CLog::ReadConf(const std::string& path, Conf& conf)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        return;
    }
    int debugAll = 0;
    std::vector<std::string> tokens;
    std::string line;
    bool atEnd = false;
    while (!atEnd)
    {
        line.clear();
        bool readAny = false;
        int c;
        // A line longer than the limit is cut; the rest of it is skipped.
        while ((c = std::fgetc(file)) != EOF && c != '\n')
        {
            readAny = true;
            if (line.size() < kMaxConfLine)
            {
                line.push_back(static_cast<char>(c));
            }
        }
        if (c == EOF)
        {
            atEnd = true;
            if (!readAny)
            {
                break;
            }
        }
        std::string cleaned;
        cleaned.reserve(line.size());
        for (char ch : line)
        {
            if (ch != '\n' && ch != '\r')
            {
                cleaned.push_back(ch);
            }
        }
        if (OnlyBlanks(cleaned) || cleaned.compare(0, 2, "//") == 0)
        {
            continue;
        }
        tokens.clear();
        SplitString(cleaned, tokens, "\t ", false);
        if (tokens.size() != 2)
        {
            std::cout << "## WARNING : this line is ignored as not well-formed " << cleaned << std::endl;
            continue;
        }
        const std::string& key = tokens[0];
        const std::string& value = tokens[1];
        if (key == "OutputFile")
        {
            conf.outputFileName = value;
            std::cout << "## OutputFile : " << value << std::endl;
        }
        else if (key == "ExtendedFilename")
        {
            conf.extendedFilename = LeadingInt(value) > 0;
            std::cout << "## ExtendedFilename : " << value << std::endl;
        }
        else if (key == "DebugAllFlag")
        {
            debugAll = LeadingInt(value);
            std::cout << "## DebugAllFlag : " << value << std::endl;
        }
        else
        {
            int threshold = 0;
            if (debugAll <= 0)
            {
                threshold = -1;
                for (int level = 0; level < kLevelCount; ++level)
                {
                    if (value == kLevelNames[level])
                    {
                        threshold = level;
                        break;
                    }
                }
                if (threshold < 0)
                {
                    std::cout << "Log level " << value << " not existing." << '\n';
                    threshold = kUnknownLevelThreshold;
                }
            }
            conf.thresholds.try_emplace(key, threshold);
        }
    }
    std::fclose(file);
}

void CLog::LoadConf(const std::string& path)
{
    std::lock_guard<std::mutex> confLock(mConfMutex);
    Conf conf;
    conf.outputFileName = mOutputFileName;
    conf.extendedFilename = mExtendedFilename;
    std::FILE* probe = std::fopen(path.c_str(), "r");
    if (probe == nullptr)
    {
        std::cout << "Conf file " << path << " not found." << std::endl;
    }
    else
    {
        std::fclose(probe);
        conf.outputFileName = kNoFileNamed;
        ReadConf(path, conf);
        conf.outputFileName =
            conf.outputFileName == kNoFileNamed ? mOutputFileName : WithFilePrefix(conf.outputFileName);
    }
    {
        // The new thresholds replace the old ones at once, so a thread that
        // logs meanwhile sees either set, never a half-read file.
        std::unique_lock<std::shared_mutex> lock(mThresholdMutex);
        SetThresholdsLocked(conf.thresholds, true);
    }
    mOutputFileName = conf.outputFileName;
    mExtendedFilename = conf.extendedFilename;
    OpenOutputFileLocked(mOutputFileName, mExtendedFilename);
}

void CLog::ParseConf(const std::string& path)
{
    std::lock_guard<std::mutex> confLock(mConfMutex);
    Conf conf;
    conf.outputFileName = mOutputFileName;
    conf.extendedFilename = mExtendedFilename;
    ReadConf(path, conf);
    {
        std::unique_lock<std::shared_mutex> lock(mThresholdMutex);
        SetThresholdsLocked(conf.thresholds, false);
    }
    mOutputFileName = conf.outputFileName;
    mExtendedFilename = conf.extendedFilename;
}

void CLog::OpenOutputFile(std::string& fileName, bool extendedFilename)
{
    std::lock_guard<std::mutex> confLock(mConfMutex);
    OpenOutputFileLocked(fileName, extendedFilename);
}

void CLog::OpenOutputFileLocked(std::string& fileName, bool extendedFilename)
{
    bool usable = !fileName.empty();
    if (usable)
    {
        std::string completed = fileName;
        if (fileName.find('/') == std::string::npos && fileName.find('\\') == std::string::npos)
        {
            // A bare name goes to the log folder; without a user folder there
            // is none, and nothing is opened (never relative to the current folder).
            const std::string folder = Vantrel::UserFolders::GetLogFolder();
            usable = !folder.empty() && Vantrel::UserFolders::CreateFolders(folder);
            completed = folder + "/" + fileName;
        }
        if (usable)
        {
            if (extendedFilename)
            {
                completed += MakeTimeSuffix(GetCreationTime());
            }
            fileName = completed;
        }
    }
    int fd = mFile.load(std::memory_order_acquire);
    if (fd < 0 && usable)
    {
        // O_NOFOLLOW: a symbolic link planted under the configured name must
        // not redirect the log onto another file.
        fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            mFile.store(fd, std::memory_order_release);
        }
    }
    if (fd >= 0)
    {
        WriteAll(fd, "#### Stdout redirected to file " + fileName + "\n");
    }
}

void SetLogFilePrefix(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    FilePrefix() = prefix;
}

void SplitString(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters,
                 bool wholeDelimiter)
{
    if (!wholeDelimiter)
    {
        size_t start = text.find_first_not_of(delimiters);
        while (start != std::string::npos)
        {
            const size_t end = text.find_first_of(delimiters, start);
            tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
            {
                break;
            }
            start = text.find_first_not_of(delimiters, end);
        }
        return;
    }
    if (delimiters.empty())
    {
        tokens.push_back(text);
        return;
    }
    size_t start = 0;
    if (text.compare(0, delimiters.size(), delimiters) == 0)
    {
        start = delimiters.size();
    }
    for (;;)
    {
        const size_t end = text.find(delimiters, start);
        if (end == std::string::npos)
        {
            tokens.push_back(text.substr(start));
            return;
        }
        tokens.push_back(text.substr(start, end - start));
        start = end + delimiters.size();
    }
}

namespace
{

std::mutex& LogUsersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<int> gLogUsers{0};

} // namespace

void AcquireLog()
{
    std::lock_guard<std::mutex> lock(LogUsersMutex());
    if (gLogUsers.load(std::memory_order_relaxed) == 0)
    {
        std::string folder;
        // Only installed folders: a log.conf in the current or a working-copy
        // folder could name any file to be created or cut.
        if (CSingleton<Vantrel::Resources>::GetInstance()->FindFile(
                "log.conf", folder, true, Vantrel::Resources::eSearchScope::kInstalled))
        {
            CSingleton<CLog>::GetInstance()->LoadConf(folder + "log.conf");
        }
    }
    gLogUsers.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseLog(const std::string& /*label*/)
{
    std::lock_guard<std::mutex> lock(LogUsersMutex());
    const int before = gLogUsers.fetch_sub(1, std::memory_order_relaxed);
    if (before <= 1 && CSingleton<CLog>::GetExistingInstance() != nullptr)
    {
        CSingleton<CLog>::DestroyInstance();
    }
}

int GetLogUserCount()
{
    return gLogUsers.load(std::memory_order_relaxed);
}
