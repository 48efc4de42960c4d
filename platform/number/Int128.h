#pragma once

// The 128-bit integers of g++ and clang, for products and quotients of scaled
// 64-bit values that must not overflow on the way. __extension__ keeps them
// quiet under -Wpedantic.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
