/* The system's SQLite with failures on demand: while switched on, a
   "BEGIN" statement fails as interrupted, as a BEGIN that a close or a newer
   request interrupts does; and while a statement text is set, every
   statement that starts with it (or only the nth of them) fails with the code
   given, without running (a COMMIT that the disk refuses, a read that fails). Every other function
   is the system library's, found through this library's dependency on it. */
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
static char gFailText[256];
static int gFailCode;
static int gStatementsFailed;
static int gFailNth;
static int gStatementsMatched;

SHIM_EXPORT void corvana_shim_fail_begin(int on)
{
    __atomic_store_n(&gFailBegin, on, __ATOMIC_SEQ_CST);
}

SHIM_EXPORT int corvana_shim_begins_failed(void)
{
    return __atomic_load_n(&gBeginsFailed, __ATOMIC_SEQ_CST);
}

/* Set from the test's thread while no statement runs; NULL or "" clears it.
   nth 0 fails every such statement, else only the nth from now (1 = the next). */
SHIM_EXPORT void corvana_shim_fail_nth_statement(const char* start, int code, int nth)
{
    gFailCode = code;
    gFailNth = nth;
    strncpy(gFailText, start != NULL ? start : "", sizeof(gFailText) - 1);
    __atomic_store_n(&gStatementsMatched, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&gStatementsFailed, 0, __ATOMIC_SEQ_CST);
}

SHIM_EXPORT void corvana_shim_fail_statement(const char* start, int code)
{
    corvana_shim_fail_nth_statement(start, code, 0);
}

SHIM_EXPORT int corvana_shim_statements_failed(void)
{
    return __atomic_load_n(&gStatementsFailed, __ATOMIC_SEQ_CST);
}

SHIM_EXPORT int sqlite3_step(sqlite3_stmt* statement)
{
    int (*step)(sqlite3_stmt*) = NULL;
    *(void**)(&step) = dlsym(RTLD_NEXT, "sqlite3_step");
    const char* text = sqlite3_sql(statement);
    if (gFailText[0] != '\0' && text != NULL && strncmp(text, gFailText, strlen(gFailText)) == 0 &&
        (__atomic_add_fetch(&gStatementsMatched, 1, __ATOMIC_SEQ_CST) == gFailNth || gFailNth == 0))
    {
        __atomic_add_fetch(&gStatementsFailed, 1, __ATOMIC_SEQ_CST);
        return gFailCode;
    }
    if (__atomic_load_n(&gFailBegin, __ATOMIC_SEQ_CST) && text != NULL && strcmp(text, "BEGIN") == 0)
    {
        __atomic_add_fetch(&gBeginsFailed, 1, __ATOMIC_SEQ_CST);
        return kInterrupted;
    }
    return step(statement);
}
