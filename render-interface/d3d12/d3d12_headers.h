#pragma once

// The Direct3D 12 headers, the same ones on Windows and on Linux, where they compile over the
// header package's stand-in for the Windows types so that the back end's rules build and run
// in the native tests. The interface ids come last: they specialise what the headers declare.

#ifdef _WIN32
// The Windows headers first, without their min and max macros; their RPC headers (which bring
// the rest) must come in before the Direct3D 12 header asks for a newer one than the cross
// compiler ships.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <rpc.h>
#include <rpcndr.h>
#else
#include <winadapter.h>
#endif

#include <d3d12.h>

#include <dxguids.h>
