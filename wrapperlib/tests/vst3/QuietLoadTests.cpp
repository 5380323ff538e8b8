// The bundle instantiated as a headless host does it, on a machine without a
// display or sound devices: this executable stands in for the C library's
// connect, open and process-creation calls (every library in the process
// resolves them here first), records what the plug-in asks for and makes
// /dev/snd look absent.
#include "BundleHost.h"

#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

std::atomic<int> gDisplayConnects{0};
std::atomic<int> gSoundOpens{0};
std::atomic<int> gChildren{0};

// Matches by prefix, so the folder itself and a device in it such as /dev/snd/controlC0 both
// count. A null path is no match and goes on to the real function, which reports it in its own
// way.
bool IsSoundDevice(const char* path)
{
    return path != nullptr && std::strncmp(path, "/dev/snd", 8) == 0;
}

// Recognises an X server by its address alone, over a local socket or TCP. Other address families
// leave port at -1, which is outside the range tested at the end, so they are passed through.
bool IsDisplay(const struct sockaddr* address, socklen_t length)
{
    if (address == nullptr)
    {
        return false;
    }
    if (address->sa_family == AF_UNIX)
    {
        const auto* local = reinterpret_cast<const struct sockaddr_un*>(address);
        // The path's size comes from the address length, as an abstract name need not end in a
        // zero byte. With the usual 2-byte family field, a length of 20 leaves 18 bytes: the
        // leading zero and the 17 characters of /tmp/.X11-unix/X0. A length that covers no path
        // gives 0 instead of wrapping round, and the size is capped at the array's own.
        const size_t bytes = length > offsetof(struct sockaddr_un, sun_path)
                                 ? static_cast<size_t>(length) - offsetof(struct sockaddr_un, sun_path)
                                 : 0;
        // Abstract names start with a zero byte: searched as bytes.
        const std::string path(local->sun_path, std::min(bytes, sizeof(local->sun_path)));
        return path.find("X11-unix") != std::string::npos;
    }
    int port = -1;
    if (address->sa_family == AF_INET)
    {
        // Ports are stored in network byte order and must be converted before the range is
        // compared.
        port = ntohs(reinterpret_cast<const struct sockaddr_in*>(address)->sin_port);
    }
    else if (address->sa_family == AF_INET6)
    {
        port = ntohs(reinterpret_cast<const struct sockaddr_in6*>(address)->sin6_port);
    }
    // An X server reached over TCP listens on 6000 plus its display number: display 1 is port
    // 6001, and the last one accepted here is 6063.
    return port >= 6000 && port < 6064;
}

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Gives the result of a failed open or access on a path that does not exist; errno is what tells
// the caller why.
int Absent()
{
    errno = ENOENT;
    return -1;
}

} // namespace

// The build hides symbols by default: the stand-ins must be seen by the
// libraries the bundle loads.
#define CORVANA_STAND_IN __attribute__((visibility("default")))

// C linkage keeps the symbol names plain. Under a mangled C++ name the libraries' calls would not
// resolve to these functions.
extern "C"
{
    // A display connection is counted and refused without reaching a server, so the result is the
    // same on a machine that has one running. Other connections go through unchanged.
    CORVANA_STAND_IN int connect(int fd, const struct sockaddr* address, socklen_t length)
    {
        if (IsDisplay(address, length))
        {
            ++gDisplayConnects;
            errno = ECONNREFUSED;
            return -1;
        }
        static auto next = Next<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
        return next(fd, address, length);
    }

#define CORVANA_OPEN_STAND_IN(name)                                                                          \
    CORVANA_STAND_IN int name(const char* path, int flags, ...)                                              \
    {                                                                                                        \
        mode_t mode = 0;                                                                                     \
        if ((flags & (O_CREAT | O_TMPFILE)) != 0)                                                            \
        {                                                                                                    \
            va_list arguments;                                                                               \
            va_start(arguments, flags);                                                                      \
            mode = static_cast<mode_t>(va_arg(arguments, int));                                              \
            va_end(arguments);                                                                               \
        }                                                                                                    \
        if (IsSoundDevice(path))                                                                             \
        {                                                                                                    \
            ++gSoundOpens;                                                                                   \
            return Absent();                                                                                 \
        }                                                                                                    \
        static auto next = Next<int (*)(const char*, int, ...)>(#name);                                      \
        return next(path, flags, mode);                                                                      \
    }
    // Both names are needed, since libraries built for 64-bit file offsets may call open64 where
    // others call open.
    CORVANA_OPEN_STAND_IN(open)
    CORVANA_OPEN_STAND_IN(open64)

#define CORVANA_OPENAT_STAND_IN(name)                                                                        \
    CORVANA_STAND_IN int name(int folder, const char* path, int flags, ...)                                  \
    {                                                                                                        \
        mode_t mode = 0;                                                                                     \
        if ((flags & (O_CREAT | O_TMPFILE)) != 0)                                                            \
        {                                                                                                    \
            va_list arguments;                                                                               \
            va_start(arguments, flags);                                                                      \
            mode = static_cast<mode_t>(va_arg(arguments, int));                                              \
            va_end(arguments);                                                                               \
        }                                                                                                    \
        if (IsSoundDevice(path))                                                                             \
        {                                                                                                    \
            ++gSoundOpens;                                                                                   \
            return Absent();                                                                                 \
        }                                                                                                    \
        static auto next = Next<int (*)(int, const char*, int, ...)>(#name);                                 \
        return next(folder, path, flags, mode);                                                              \
    }
    CORVANA_OPENAT_STAND_IN(openat)
    CORVANA_OPENAT_STAND_IN(openat64)

    // The fortified forms that checked builds of libraries call.
    CORVANA_STAND_IN int __open_2(const char* path, int flags)
    {
        return open(path, flags);
    }
    CORVANA_STAND_IN int __open64_2(const char* path, int flags)
    {
        return open64(path, flags);
    }

    // Hides the sound devices from code that checks for them before opening, so the two answers
    // agree. Such a check is not counted: gSoundOpens holds attempts to open only.
    CORVANA_STAND_IN int access(const char* path, int mode)
    {
        if (IsSoundDevice(path))
        {
            return Absent();
        }
        static auto next = Next<int (*)(const char*, int)>("access");
        return next(path, mode);
    }

    CORVANA_STAND_IN pid_t fork()
    {
        // Counted before the real call, so the parent's counter holds the attempt even if the fork
        // fails.
        ++gChildren;
        static auto next = Next<pid_t (*)()>("fork");
        return next();
    }

    CORVANA_STAND_IN int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                                     const posix_spawnattr_t* attributes, char* const arguments[],
                                     char* const environment[])
    {
        ++gChildren;
        static auto next =
            Next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                         char* const[], char* const[])>("posix_spawn");
        return next(pid, path, actions, attributes, arguments, environment);
    }

    CORVANA_STAND_IN int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                                      const posix_spawnattr_t* attributes, char* const arguments[],
                                      char* const environment[])
    {
        ++gChildren;
        static auto next =
            Next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                         char* const[], char* const[])>("posix_spawnp");
        return next(pid, file, actions, attributes, arguments, environment);
    }

    // A successful call does not return, so the count has to come first. In a forked child it
    // changes only the child's copy of the counter; the parent sees the one made in fork.
    CORVANA_STAND_IN int execve(const char* path, char* const arguments[], char* const environment[])
    {
        ++gChildren;
        static auto next = Next<int (*)(const char*, char* const[], char* const[])>("execve");
        return next(path, arguments, environment);
    }

    CORVANA_STAND_IN FILE* popen(const char* command, const char* mode)
    {
        ++gChildren;
        static auto next = Next<FILE* (*)(const char*, const char*)>("popen");
        return next(command, mode);
    }
} // extern "C"

namespace
{

using namespace BundleTest;

// A file that cannot be opened reads as an empty string, so a caller for whom that matters has to
// check the content as well.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// Lines of the plug-in's log at error level or above.
std::string ErrorLines(const std::string& log)
{
    std::string errors;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends. For "a\nb" the lines start at 0 and 2, and the next start, 4, is past
        // the size of 3.
        end = end == std::string::npos ? log.size() : end;
        const std::string line = log.substr(start, end - start);
        // The level is matched with its separators and padding, so the bare word "error" within a
        // message does not count.
        for (const char* level : {" | error  | ", " | except | ", " | assert | "})
        {
            if (line.find(level) != std::string::npos)
            {
                errors += line + "\n";
                // One match is enough: without the break, a line holding two of the tags would be
                // listed twice.
                break;
            }
        }
        start = end + 1;
    }
    return errors;
}

} // namespace

// Two instances created, set up, processed and ended, the module entered
// and left: no display connection, no sound device, no child process,
// nothing on the error output and no error in the plug-in's log.
TEST(QuietLoad, HeadlessInstancesTouchNoDisplaySoundDeviceOrChildProcess)
{
    Vantrel::TestSupport::UsePrivateUserFolders();
    // Removed before the bundle is loaded, so that its libraries find no display named in the
    // environment, even when the test runs on a desktop.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string logFile = Vantrel::TestSupport::ConfigureBundleLogs("quiet.log", "");
    ASSERT_FALSE(logFile.empty());
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path root(data);
    // What the libraries print on the error output is kept in a file.
    const std::filesystem::path errorFile = root / "stderr.txt";
    // Text still buffered belongs to the old error output and is written there before descriptor 2
    // is replaced.
    std::fflush(stderr);
    const int savedError = dup(2);
    const int errorOutput = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorOutput, 0);
    // Redirecting the descriptor, not just the stream, also catches code that writes to descriptor
    // 2 directly. The copy in savedError is the way back.
    dup2(errorOutput, 2);
    ::close(errorOutput);
    {
        // Lives in this inner block so that its destruction, too, happens while the error output
        // still goes to the file.
        BundleLibrary library;
        ASSERT_TRUE(library.IsLoaded()) << dlerror();
        ASSERT_TRUE(library.Enter());
        IPluginFactory* factory = library.Factory();
        HostApplication host;
        for (int instance = 0; instance < 2; ++instance)
        {
            void* obj = nullptr;
            ASSERT_EQ(factory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
            // The pointer from createInstance already carries a reference; owned takes it over
            // without adding another. That leaves obj free to be reused for the controller.
            IPtr<IComponent> component = owned(static_cast<IComponent*>(obj));
            ASSERT_EQ(factory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
            IPtr<IEditController> controller = owned(static_cast<IEditController*>(obj));
            ASSERT_EQ(component->initialize(&host), kResultOk);
            ASSERT_EQ(controller->initialize(&host), kResultOk);
            FUnknownPtr<IConnectionPoint> componentPoint(component);
            FUnknownPtr<IConnectionPoint> controllerPoint(controller);
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
            IPtr<MemoryStream> state = owned(new MemoryStream);
            ASSERT_EQ(component->getState(state), kResultOk);
            // Writing left the stream's position at its end; without the seek the controller would
            // find nothing to read.
            state->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(controller->setComponentState(state), kResultOk);
            EXPECT_GT(controller->getParameterCount(), 0);
            FUnknownPtr<IAudioProcessor> processor(component);
            ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
            // Set-up comes before activation and activation before processing, the order VST 3
            // prescribes; the shutdown below runs in reverse.
            ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
            component->setActive(true);
            processor->setProcessing(true);
            Block block(512);
            block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            for (int i = 0; i < 20; ++i)
            {
                EXPECT_EQ(processor->process(block.Data()), kResultOk);
                // Cleared after each block, so the note starts once, in the first of the 20 blocks
                // (10240 frames, about 0.2 s), and is not struck again in each.
                block.mEvents.Clear();
            }
            processor->setProcessing(false);
            component->setActive(false);
            // The two halves let go of each other before either is terminated, so neither is left
            // connected to one that has ended.
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
            EXPECT_EQ(controller->terminate(), kResultOk);
            EXPECT_EQ(component->terminate(), kResultOk);
        }
        // The instances were released at the end of each pass of the loop; the factory's reference
        // goes last, before the module is left.
        factory->release();
        EXPECT_TRUE(library.Exit());
    }
    // Flushed while descriptor 2 is still the file; later, buffered text would go to the real
    // error output and escape the check below.
    std::fflush(stderr);
    dup2(savedError, 2);
    ::close(savedError);

    EXPECT_EQ(gDisplayConnects.load(), 0) << "connections to an X display";
    EXPECT_EQ(gSoundOpens.load(), 0) << "opens of /dev/snd";
    EXPECT_EQ(gChildren.load(), 0) << "child processes";
    EXPECT_EQ(ReadText(errorFile), "");
    const std::string log = ReadText(logFile);
    // The log has to start with its header line. A log that was never written reads as empty and
    // would pass the check for error lines that follows.
    EXPECT_EQ(log.rfind("#### Stdout redirected", 0), 0u) << "the plug-in's log was not written";
    EXPECT_EQ(ErrorLines(log), "");
}
