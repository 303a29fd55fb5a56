// The raster stage functions RasterVS and RasterPS as a library for Direct3D 12: a specialized
// shader's generated entry text declares them and is linked against this library, so a key costs
// the compile of a few lines rather than of the whole raster program. Built once for single and
// once for multisampled targets (MULTISAMPLED).

#include "raster_body.hlsli"
