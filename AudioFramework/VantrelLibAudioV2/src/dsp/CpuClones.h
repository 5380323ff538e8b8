#pragma once

// The hot per-sample loops of the serial circuit models are compiled twice,
// for the x86-64 baseline and for AVX2/FMA machines, and the loader picks one
// at start-up. The sections are recursive, so the gain is not wider vectors
// but three-operand instructions, SSE4.1 rounding instead of library calls,
// and fewer register copies. The effects library is built without
// floating-point contraction, so both versions give the same bits.
//
// Compilers that cannot clone a member function called from another unit
// build with CORVANA_TARGET_CLONES=0 and keep the baseline only, and so does
// the ThreadSanitizer build: the loader runs the clone selectors of a program
// that links this library statically before the sanitizer's run time is set
// up, and the instrumented selector crashes there.
#if defined(__x86_64__) && (!defined(CORVANA_TARGET_CLONES) || CORVANA_TARGET_CLONES) &&                     \
    !defined(CORVANA_TSAN)
#define CORVANA_AVX2_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define CORVANA_AVX2_CLONES
#endif
