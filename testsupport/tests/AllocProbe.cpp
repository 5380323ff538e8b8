// A library loaded with dlopen by the test support tests: it allocates through
// whatever operator new the process resolves.
extern "C" __attribute__((visibility("default"))) int* alloc_probe_make()
{
    return new int[16];
}

extern "C" __attribute__((visibility("default"))) void alloc_probe_free(int* p)
{
    delete[] p;
}
