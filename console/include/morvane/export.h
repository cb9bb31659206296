// SPDX-License-Identifier: MIT
// MORVANE_API marks what the library offers its hosts: every function and
// program-wide setting the public headers declare, and the types whose
// member functions the library defines. The library is compiled with hidden
// visibility, so that a shared build exports these alone and none of its
// internals. A new public declaration needs the mark too, or hosts of the
// shared library fail to link against it.
//
// On Windows a DLL exports them by __declspec: the library's build defines
// MORVANE_BUILDING_DLL, and its hosts get MORVANE_DLL from the CMake
// package, so that they import them. A static library needs neither.
#pragma once

#if defined(_WIN32)
#if defined(MORVANE_BUILDING_DLL)
#define MORVANE_API __declspec(dllexport)
#elif defined(MORVANE_DLL)
#define MORVANE_API __declspec(dllimport)
#else
#define MORVANE_API
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define MORVANE_API __attribute__((visibility("default")))
#else
#define MORVANE_API
#endif
