#pragma once

// Marks a function to be compiled twice, for AVX2 and for any x86-64, the copy to run picked when its
// library loads. Under ThreadSanitizer it is compiled once: the sanitizer instruments the picking
// function, which runs while the library is still being loaded, before the sanitizer can be called.
#if defined(__SANITIZE_THREAD__)
#define QUILLMERE_AVX2_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLMERE_AVX2_CLONES
#endif
#endif
#ifndef QUILLMERE_AVX2_CLONES
#define QUILLMERE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
