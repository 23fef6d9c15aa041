#pragma once
// What every fuzz target shares: the entry point libFuzzer (or the corpus
// replay program) calls, and a check that stops the run with a message when a
// round trip does not give back what went in.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace quillon::fuzz {

[[noreturn]] inline void checkFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace quillon::fuzz

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::quillon::fuzz::checkFailed(#condition, __FILE__, __LINE__))
