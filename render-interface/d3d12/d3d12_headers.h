#pragma once

// The Direct3D 12 headers, the same ones on Windows and on Linux, where they compile over the
// header package's stand-in for the Windows types so that the back end's rules build and run
// in the native tests. The interface ids come last: they specialise what the headers declare.

#ifndef _WIN32
#include <winadapter.h>
#endif

#include <d3d12.h>

#include <dxguids.h>
