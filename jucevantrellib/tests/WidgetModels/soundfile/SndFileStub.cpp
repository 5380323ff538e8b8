// A stand-in for the sound-file library: loading it sets an environment flag,
// so a test can tell whether the reader ever opened it. Built without its
// frame reader to test a library that lacks a required function.
#include <cstdlib>

extern "C"
{

    __attribute__((constructor)) static void MarkLoaded()
    {
        setenv("CORVANA_SNDFILE_STUB_LOADED", "1", 1);
    }

    __attribute__((visibility("default"))) void* sf_open(const char* path, int mode, void* info)
    {
        (void)path;
        (void)mode;
        (void)info;
        return nullptr;
    }

    __attribute__((visibility("default"))) int sf_close(void* file)
    {
        (void)file;
        return 0;
    }

    __attribute__((visibility("default"))) const char* sf_strerror(void* file)
    {
        (void)file;
        return "stub";
    }

#ifndef STUB_WITHOUT_READ
    __attribute__((visibility("default"))) long long sf_readf_float(void* file, float* buffer,
                                                                    long long frames)
    {
        (void)file;
        (void)buffer;
        (void)frames;
        return 0;
    }
#endif
}
