#pragma once

// What an X server holds for a client, read through the X-Resource
// extension, the server process's own memory, and a fresh virtual display
// (no window manager, no other client) started for one test. Include it
// after JUCE and the SDK: Xlib's macros clash with their names.

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace Vantrel::Testing
{

// The resource base of the client that made the window, or 0 when no
// client's range holds it.
inline XID ClientOfResource(Display* display, XID resource)
{
    int count = 0;
    XResClient* clients = nullptr;
    if (XResQueryClients(display, &count, &clients) == 0)
    {
        return 0;
    }
    XID base = 0;
    for (int i = 0; i < count; ++i)
    {
        if ((resource & ~clients[i].resource_mask) == clients[i].resource_base)
        {
            base = clients[i].resource_base;
        }
    }
    XFree(clients);
    return base;
}

// The client's resources by type name ("WINDOW", "COLORMAP", "PIXMAP", ...).
inline std::map<std::string, int> ClientResources(Display* display, XID client)
{
    std::map<std::string, int> counts;
    int count = 0;
    XResType* types = nullptr;
    if (XResQueryClientResources(display, client, &count, &types) == 0)
    {
        return counts;
    }
    for (int i = 0; i < count; ++i)
    {
        if (char* name = XGetAtomName(display, types[i].resource_type))
        {
            counts[name] = static_cast<int>(types[i].count);
            XFree(name);
        }
    }
    XFree(types);
    return counts;
}

inline std::string Format(const std::map<std::string, int>& counts)
{
    std::ostringstream text;
    for (const auto& [name, count] : counts)
    {
        text << name << "=" << count << " ";
    }
    return text.str();
}

// The resident memory of a process in kB (-1 when it cannot be read).
inline long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The virtual server's process for a display name (":99"), found by its
// command line (an Xvfb with that display among its arguments); 0 if none.
inline pid_t VirtualServerOf(const std::string& displayName)
{
    const std::string wanted = displayName.substr(0, displayName.find('.'));
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
    {
        return 0;
    }
    pid_t found = 0;
    while (dirent* entry = readdir(proc))
    {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
        {
            continue;
        }
        std::ifstream file(std::string("/proc/") + entry->d_name + "/cmdline");
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(file, arg, '\0'))
        {
            args.push_back(arg);
        }
        if (args.empty() || args[0].size() < 4 || args[0].compare(args[0].size() - 4, 4, "Xvfb") != 0)
        {
            continue;
        }
        for (const std::string& a : args)
        {
            if (a == wanted)
            {
                found = static_cast<pid_t>(std::atoi(entry->d_name));
            }
        }
    }
    closedir(proc);
    return found;
}

// Runs a program with the environment of this process, one variable set
// or replaced ("NAME=value"); its exit status, or -1 when it did not start,
// or -2 when it ran longer than the timeout (it is then killed).
inline int RunProgram(const std::vector<std::string>& args, const std::string& variable, int timeoutMs)
{
    const std::string name = variable.substr(0, variable.find('=') + 1);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        if (std::strncmp(*e, name.c_str(), name.size()) != 0)
        {
            env.push_back(*e);
        }
    }
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
    {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0)
    {
        return -1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > until)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        usleep(20 * 1000);
    }
    return status;
}

// A virtual X server of the test's own on a display number the server picks
// free itself: no window manager and no other client.
class FreshXServer
{
public:
    explicit FreshXServer(const char* program = "Xvfb")
    {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0)
        {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* args[] = {program,       "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x800x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawnp(&mPid, program, &actions, nullptr, const_cast<char* const*>(args), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
        {
            mPid = 0;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        {
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
        {
            mName = ":" + number;
        }
    }
    ~FreshXServer()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            int status = 0;
            waitpid(mPid, &status, 0);
        }
    }
    FreshXServer(const FreshXServer&) = delete;
    FreshXServer& operator=(const FreshXServer&) = delete;

    bool IsRunning() const { return mPid > 0 && !mName.empty(); }
    // ":<number>"
    const std::string& Name() const { return mName; }
    pid_t Pid() const { return mPid; }

private:
    pid_t mPid = 0;
    std::string mName;
};

} // namespace Vantrel::Testing
