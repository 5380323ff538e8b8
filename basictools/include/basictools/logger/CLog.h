#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The logger of one deliverable. A message passes when its level is at least
// its category's threshold (3, "warning", for a category met for the first
// time); a passing message becomes one line that goes to the logger's own
// output file, when log.conf opened one, and to the output sink, when one is
// set. The logger never writes log lines to standard output.
//
// Levels: 0 debug, 1 info, 2 notice, 3 warning, 4 error, 5 except, 6 assert.
class CLog : public CSingleton<CLog>
{
public:
    // Receives every finished line (with its final newline), synchronously on
    // the logging thread. The user interface's log view implements it.
    class Output
    {
    public:
        virtual void Write(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    ~CLog() override;

    template <typename... Values> void Log(const char* category, int level, const Values&... values)
    {
        if (!Passes(category, level))
        {
            return;
        }
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        (WriteValue(stream, values), ...);
        Emit(category, level, stream.str());
    }

    // Writes the assertion report when the condition is false, then throws
    // std::logic_error(expression) unless the category's threshold is above 5.
    template <typename... Values>
    void Assert(bool condition, const char* expression, uint32_t line, const char* file, const char* category,
                const Values&... values)
    {
        if (condition)
        {
            return;
        }
        WriteAssertReport(expression, line, file, category, values...);
        if (GetThreshold(category) <= 5)
        {
            ThrowLogicError(expression);
        }
    }

    // The report of Assert, without the exception.
    template <typename... Values>
    void SoftAssert(bool condition, const char* expression, uint32_t line, const char* file,
                    const char* category, const Values&... values)
    {
        if (!condition)
        {
            WriteAssertReport(expression, line, file, category, values...);
        }
    }

    std::string FormatLine(const char* category, int level, const std::string& message) const;

    // Resets the thresholds from the file and opens the output file it names.
    void LoadConf(const std::string& path);
    // Adds the file's categories to the thresholds (an existing entry wins) and
    // takes its output file name and extended file name flag.
    void ParseConf(const std::string& path);
    // Completes the name (log folder for a bare name, time suffix when the flag
    // is set) in place and opens the output file unless one is open already.
    void OpenOutputFile(std::string& fileName, bool extendedFilename);

    // Setting the sink waits for Write calls still running on other threads,
    // so a sink that was replaced or cleared is no longer called.
    void SetOutput(Output* output);
    // Clears the sink only while it is `expected` (a sink leaving must not
    // drop one set after it), waiting like SetOutput for a Write in flight.
    // True when it cleared.
    bool ClearOutputIf(Output* expected);
    Output* GetOutput() const;

    // The category's threshold, entering it with 3 when it is new.
    int GetThreshold(const char* category);
    bool IsOutputFileOpen() const { return mFile.load(std::memory_order_acquire) >= 0; }
    const std::string& GetOutputFileName() const { return mOutputFileName; }
    bool GetExtendedFilename() const { return mExtendedFilename; }

    static const char* LevelName(int level);
    // "_2024_Jan__5_09-03-07" for 5 January 2024, 09:03:07 local time: the
    // suffix that the extended file name flag appends.
    static std::string MakeTimeSuffix(std::time_t when);
    std::time_t GetCreationTime() const;

private:
    friend class CSingleton<CLog>;
    CLog();

    bool Passes(const char* category, int level);
    void Emit(const char* category, int level, const std::string& message);
    [[noreturn]] static void ThrowLogicError(const char* expression);

    template <typename... Values>
    void WriteAssertReport(const char* expression, uint32_t line, const char* file, const char* category,
                           const Values&... values)
    {
        Log(category, 4, "assert fail  => ", expression, "\n", "at file : ", file, " +", line, "\n",
            values...);
    }

    static void WriteValue(std::ostream& stream, const char* text) { stream << (text ? text : "(null)"); }
    static void WriteValue(std::ostream& stream, char* text)
    {
        WriteValue(stream, static_cast<const char*>(text));
    }
    static void WritePointer(std::ostream& stream, const void* pointer);
    template <typename T> static void WriteValue(std::ostream& stream, const T& value)
    {
        if constexpr (std::is_pointer_v<T> &&
                      !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>)
        {
            WritePointer(stream, static_cast<const void*>(value));
        }
        else
        {
            stream << value;
        }
    }

    using Thresholds = std::map<std::string, int, std::less<>>;

    struct Conf
    {
        Thresholds thresholds;
        std::string outputFileName;
        bool extendedFilename = true;
    };
    static void ReadConf(const std::string& path, Conf& conf);
    void OpenOutputFileLocked(std::string& fileName, bool extendedFilename);

    Output* mOutput = nullptr;
    mutable std::shared_mutex mOutputMutex;
    Thresholds mThresholds;
    mutable std::shared_mutex mThresholdMutex;
    // The lowest threshold of all, a new category's among them, set with the
    // thresholds: a message below it is dropped without looking its category
    // up, so a dropped message takes no lock (it neither enters a new
    // category: the next message that is looked up does).
    std::atomic<int> mLowestThreshold{3};
    void SetThresholdsLocked(Thresholds& thresholds, bool replace);
    std::string mOutputFileName;
    bool mExtendedFilename = true;
    std::atomic<int> mFile{-1};
    std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds> mCreationTime;
    // Serialises configuration (LoadConf, ParseConf, OpenOutputFile).
    std::mutex mConfMutex;
};

// Start and end of logging for the host-facing components: the first
// AcquireLog finds log.conf in the installed folders and loads it, the last
// ReleaseLog destroys the logger.
void AcquireLog();
void ReleaseLog(const std::string& label);
int GetLogUserCount();

// Appends the tokens of text to tokens. With wholeDelimiter false every
// character of delimiters separates tokens and no token is empty; with true
// the delimiter text as a whole separates them (see the source for the rules
// at the ends).
void SplitString(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters,
                 bool wholeDelimiter);
