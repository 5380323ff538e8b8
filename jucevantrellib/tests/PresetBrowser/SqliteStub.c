/* Every function the catalogue resolves but sqlite3_prepare_v2: loading it
   must fail as a whole. None of them is ever called. */
int sqlite3_close(void)
{
    return 0;
}
void sqlite3_interrupt(void) {}
int sqlite3_open_v2(void)
{
    return 0;
}
int sqlite3_busy_timeout(void)
{
    return 0;
}
int sqlite3_exec(void)
{
    return 0;
}
void sqlite3_free(void) {}
int sqlite3_wal_checkpoint_v2(void)
{
    return 0;
}
const char* sqlite3_errmsg(void)
{
    return "";
}
int sqlite3_get_autocommit(void)
{
    return 1;
}
int sqlite3_prepare(void)
{
    return 0;
}
int sqlite3_bind_blob(void)
{
    return 0;
}
int sqlite3_step(void)
{
    return 0;
}
int sqlite3_finalize(void)
{
    return 0;
}
int sqlite3_column_bytes(void)
{
    return 0;
}
const void* sqlite3_column_blob(void)
{
    return 0;
}
