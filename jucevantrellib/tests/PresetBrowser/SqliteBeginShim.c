/* The system's SQLite with one failure on demand: while switched on, a
   "BEGIN" statement fails as interrupted, as a BEGIN that a close or a newer
   request interrupts does. Every other function is the system library's,
   found through this library's dependency on it. */
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

typedef struct sqlite3_stmt sqlite3_stmt;
/* Called directly: the system library is this one's dependency. */
extern const char* sqlite3_sql(sqlite3_stmt* statement);

#define SHIM_EXPORT __attribute__((visibility("default")))

enum
{
    kInterrupted = 9
};

static int gFailBegin;
static int gBeginsFailed;

SHIM_EXPORT void corvana_shim_fail_begin(int on)
{
    __atomic_store_n(&gFailBegin, on, __ATOMIC_SEQ_CST);
}

SHIM_EXPORT int corvana_shim_begins_failed(void)
{
    return __atomic_load_n(&gBeginsFailed, __ATOMIC_SEQ_CST);
}

SHIM_EXPORT int sqlite3_step(sqlite3_stmt* statement)
{
    int (*step)(sqlite3_stmt*) = NULL;
    *(void**)(&step) = dlsym(RTLD_NEXT, "sqlite3_step");
    const char* text = sqlite3_sql(statement);
    if (__atomic_load_n(&gFailBegin, __ATOMIC_SEQ_CST) && text != NULL && strcmp(text, "BEGIN") == 0)
    {
        __atomic_add_fetch(&gBeginsFailed, 1, __ATOMIC_SEQ_CST);
        return kInterrupted;
    }
    return step(statement);
}
