#pragma once
// A property of a fuzz target that must hold for every input. A broken one
// names itself before the fuzzer records the input.

#include <cstdio>

#define Check(ok)                                                                                            \
    do {                                                                                                     \
        if (!(ok)) {                                                                                         \
            std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #ok);                              \
            __builtin_trap();                                                                                \
        }                                                                                                    \
    } while (false)
