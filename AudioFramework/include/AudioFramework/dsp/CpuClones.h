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
//
// One loop is the exception: the piano preamplifier's lamp network is one
// long serial recursion (Horner steps of the omega polynomial, one after the
// other), bound by the latency of the chain, not by throughput. Between
// CORVANA_CONTRACT_BEGIN and CORVANA_CONTRACT_END the compiler may fuse a
// multiply and the add that follows it, which only the AVX2 clone can do: one
// rounding fewer per step and about half the latency. The baseline has no
// fused instruction and keeps its bits; the AVX2 clone differs from it by a
// few units in the last place, far below the noise floor of the output.
#if defined(__x86_64__) && (!defined(CORVANA_TARGET_CLONES) || CORVANA_TARGET_CLONES) &&                     \
    !defined(CORVANA_TSAN)
#define CORVANA_AVX2_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#if defined(__GNUC__) && !defined(__clang__)
#define CORVANA_CONTRACT_BEGIN _Pragma("GCC push_options") _Pragma("GCC optimize(\"fp-contract=fast\")")
#define CORVANA_CONTRACT_END _Pragma("GCC pop_options")
#endif
#else
#define CORVANA_AVX2_CLONES
#endif
#ifndef CORVANA_CONTRACT_BEGIN
#define CORVANA_CONTRACT_BEGIN
#define CORVANA_CONTRACT_END
#endif
