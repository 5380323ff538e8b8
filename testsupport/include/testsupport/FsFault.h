#pragma once

/* One file operation that fails on demand, for tests of what a change does
   when a later step or its undo fails (file permissions cannot fail an undo
   without failing the step before it).

   Link the object library `testsupport_fsfault` into the test executable: it
   defines rename, remove, unlink, unlinkat, rmdir, write and sendfile, which
   forward to the next definition (the sanitizer's or the C library's) unless
   armed. The library code of the executable, libstdc++'s std::filesystem and
   libraries loaded later all reach them. Stdio's own writes (fwrite) do not
   pass through write and are never failed. */

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        /* rename: fails when either path holds the part. */
        kFsFaultRename = 1,
        /* remove, unlink, unlinkat, rmdir (std::filesystem::remove, remove_all). */
        kFsFaultRemove = 2,
        /* write and sendfile, by the path of the file the descriptor names
           (std::filesystem::copy_file, streams, plain writes). */
        kFsFaultWrite = 3
    };

    /* From now on the nth call (1 = the next one) of the operation on a path that
       holds pathPart fails with errorNumber; nth 0 fails every such call. Arming
       again replaces the fault and restarts both counts. */
    void corvana_fsfault_arm(int operation, const char* pathPart, int nth, int errorNumber);
    /* The same, but the nth matching call sends the process SIGKILL before it is
       made: a process stopped between two steps of a change, as a host that
       dies is. */
    void corvana_fsfault_arm_kill(int operation, const char* pathPart, int nth);
    /* Every call passes again; the counts keep their values. */
    void corvana_fsfault_disarm(void);
    /* Calls failed since the last arm. */
    int corvana_fsfault_hits(void);
    /* Calls that matched the operation and the path since the last arm, failed
       or not. */
    int corvana_fsfault_calls(void);

#ifdef __cplusplus
}

namespace Vantrel::TestSupport
{
// Armed while it lives.
class ScopedFsFault
{
public:
    ScopedFsFault(int operation, const char* pathPart, int nth, int errorNumber)
    {
        corvana_fsfault_arm(operation, pathPart, nth, errorNumber);
    }
    ~ScopedFsFault() { corvana_fsfault_disarm(); }
    ScopedFsFault(const ScopedFsFault&) = delete;
    ScopedFsFault& operator=(const ScopedFsFault&) = delete;
    int Hits() const { return corvana_fsfault_hits(); }
    int Calls() const { return corvana_fsfault_calls(); }
};
} // namespace Vantrel::TestSupport
#endif
