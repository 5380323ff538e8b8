/* The file operations of testsupport/FsFault.h. Each definition here is the
   executable's own and wins over the C library's and over a sanitizer's
   interceptor (those are weak, or live in a library searched later); it
   forwards to the next definition in the search order, so a sanitizer still
   sees the calls that pass. */
#define _GNU_SOURCE
#include "testsupport/FsFault.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <unistd.h>

/* A hidden symbol could not stand in for the C library's function in calls from shared libraries. */
#define FSFAULT_EXPORT __attribute__((visibility("default")))

/* Changed under gLock but also read without it, so an unarmed call costs one atomic load and no
   lock. */
static int gArmed;
static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
/* Under gLock. */
static int gOperation;
/* Text looked for anywhere in a path; an empty one matches every path that is not NULL. */
static char gPathPart[PATH_MAX];
/* Which matching call fails, counted from 1; 0 fails them all. */
static int gNth;
static int gError;
/* The matching call stops the process instead of failing. */
static int gKill;
/* Matching calls since arming, failed or not, while gHits counts the failed ones. Disarming keeps
   both. */
static int gCalls;
static int gHits;

/* Looks a function up once and caches it. Two threads may both miss, but they store the same
   address, so no lock is needed. */
static void* Next(void** cache, const char* name)
{
    void* found = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (found == NULL)
    {
        found = dlsym(RTLD_NEXT, name);
        __atomic_store_n(cache, found, __ATOMIC_RELEASE);
    }
    return found;
}

/* Declares a cache and a typed pointer next_<name> in the calling function. The store goes through
   void** because ISO C defines no conversion from an object pointer to a function pointer. */
#define NEXT(result, name, parameters)                                                                       \
    static void* cache_##name;                                                                               \
    result(*next_##name) parameters = NULL;                                                                  \
    *(void**)(&next_##name) = Next(&cache_##name, #name)

/* Whether this call fails: it sets errno then. A path of NULL matches nothing. */
static int Fails(int operation, const char* first, const char* second)
{
    if (!__atomic_load_n(&gArmed, __ATOMIC_ACQUIRE))
    {
        return 0;
    }
    int fails = 0;
    int error = 0;
    pthread_mutex_lock(&gLock);
    /* gArmed is tested again because another thread may have disarmed since the unlocked check. */
    if (gArmed && gOperation == operation &&
        ((first != NULL && strstr(first, gPathPart) != NULL) ||
         (second != NULL && strstr(second, gPathPart) != NULL)))
    {
        ++gCalls;
        /* With gNth at 3, matches one and two pass, the third fails and later ones pass again. */
        if (gNth == 0 || gCalls == gNth)
        {
            ++gHits;
            fails = 1;
            error = gError;
        }
    }
    /* Copied under the lock, since another thread may arm a new rule right after the unlock. */
    const int kill = fails && gKill;
    pthread_mutex_unlock(&gLock);
    if (kill)
    {
        /* SIGKILL cannot be caught, so no handler, destructor or buffer flush runs, and the file
           operation itself has not happened yet. */
        raise(SIGKILL);
    }
    if (fails)
    {
        /* Set last, so that the lock calls cannot overwrite what the caller reads. */
        errno = error;
    }
    return fails;
}

/* The path a descriptor names, for the write faults; empty when unknown. */
static void PathOfDescriptor(int fd, char* path, size_t size)
{
    char link[64];
    /* readlink adds no terminator, hence the spare byte and the explicit end. A pipe or socket
       gives a name such as pipe:[123], which is matched like a path. */
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    path[length > 0 ? (size_t)length : 0] = '\0';
}

static int WriteFails(int fd)
{
    /* Saves the readlink on each write while nothing is armed. */
    if (!__atomic_load_n(&gArmed, __ATOMIC_ACQUIRE))
    {
        return 0;
    }
    char path[PATH_MAX];
    PathOfDescriptor(fd, path, sizeof path);
    return Fails(kFsFaultWrite, path, NULL);
}

/* Replaces the one rule that the whole process shares, on all threads, and clears both counts. The
   path text is copied, so the caller's string may go away afterwards. */
static void Arm(int operation, const char* pathPart, int nth, int errorNumber, int kill)
{
    pthread_mutex_lock(&gLock);
    gKill = kill;
    gOperation = operation;
    snprintf(gPathPart, sizeof gPathPart, "%s", pathPart != NULL ? pathPart : "");
    gNth = nth;
    gError = errorNumber;
    gCalls = 0;
    gHits = 0;
    __atomic_store_n(&gArmed, 1, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&gLock);
}

FSFAULT_EXPORT void corvana_fsfault_arm(int operation, const char* pathPart, int nth, int errorNumber)
{
    Arm(operation, pathPart, nth, errorNumber, 0);
}

FSFAULT_EXPORT void corvana_fsfault_arm_kill(int operation, const char* pathPart, int nth)
{
    Arm(operation, pathPart, nth, 0, 1);
}

/* The counts stay readable, so a test can disarm first and then ask for the hits. */
FSFAULT_EXPORT void corvana_fsfault_disarm(void)
{
    pthread_mutex_lock(&gLock);
    __atomic_store_n(&gArmed, 0, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&gLock);
}

FSFAULT_EXPORT int corvana_fsfault_hits(void)
{
    pthread_mutex_lock(&gLock);
    const int hits = gHits;
    pthread_mutex_unlock(&gLock);
    return hits;
}

FSFAULT_EXPORT int corvana_fsfault_calls(void)
{
    pthread_mutex_lock(&gLock);
    const int calls = gCalls;
    pthread_mutex_unlock(&gLock);
    return calls;
}

FSFAULT_EXPORT int rename(const char* from, const char* to)
{
    NEXT(int, rename, (const char*, const char*));
    /* Either path may match, so the rule covers moves into the named place as well as out of it. */
    return Fails(kFsFaultRename, from, to) ? -1 : next_rename(from, to);
}

FSFAULT_EXPORT int remove(const char* path)
{
    NEXT(int, remove, (const char*));
    /* Shares its operation, and so its call count, with unlink, rmdir and unlinkat. */
    return Fails(kFsFaultRemove, path, NULL) ? -1 : next_remove(path);
}

FSFAULT_EXPORT int unlink(const char* path)
{
    NEXT(int, unlink, (const char*));
    return Fails(kFsFaultRemove, path, NULL) ? -1 : next_unlink(path);
}

FSFAULT_EXPORT int rmdir(const char* path)
{
    NEXT(int, rmdir, (const char*));
    return Fails(kFsFaultRemove, path, NULL) ? -1 : next_rmdir(path);
}

FSFAULT_EXPORT int unlinkat(int folder, const char* name, int flags)
{
    NEXT(int, unlinkat, (int, const char*, int));
    if (__atomic_load_n(&gArmed, __ATOMIC_ACQUIRE))
    {
        char path[2 * PATH_MAX + 2] = "";
        /* A name relative to an open folder is joined to that folder's path: "b" in /tmp/a is
           matched as /tmp/a/b, so a rule on a parent folder also catches deletion by descriptor. */
        if (folder != AT_FDCWD && name[0] != '/')
        {
            char base[PATH_MAX];
            PathOfDescriptor(folder, base, sizeof base);
            snprintf(path, sizeof path, "%s/%s", base, name);
        }
        else
        {
            snprintf(path, sizeof path, "%s", name);
        }
        if (Fails(kFsFaultRemove, path, NULL))
        {
            return -1;
        }
    }
    return next_unlinkat(folder, name, flags);
}

FSFAULT_EXPORT ssize_t write(int fd, const void* data, size_t size)
{
    NEXT(ssize_t, write, (int, const void*, size_t));
    return WriteFails(fd) ? -1 : next_write(fd, data, size);
}

FSFAULT_EXPORT ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    NEXT(ssize_t, sendfile, (int, int, off_t*, size_t));
    /* Only the destination is matched, so a copy made inside the kernel meets the write fault as
       well. */
    return WriteFails(out) ? -1 : next_sendfile(out, in, offset, count);
}
