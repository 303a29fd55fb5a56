#pragma once
// The Windows API as the platform layer's Windows sources include it: only what the API itself
// needs (no sockets, no OLE, no GDI beyond the basics), and without the min and max macros that
// would break the standard library's functions of those names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
