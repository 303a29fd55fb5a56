#pragma once
// A stand-in for the DXIL compiler library, built by the tests as a shared library under the
// compiler's file name: it implements the create-instance entry point and the interfaces the
// wrapper calls, records every call as one line of text, and answers with canned blobs or with
// the failures a test asks for. Compiled output is "compiled:" followed by the source text; a
// link gives "linked:" followed by the registered libraries' bytes in the order the link names
// them, each ended by '|'.
#include <string>
#include <vector>

#include "lantern/src/gpu/shaders/dxc_interfaces.h"

struct DxcStandInControl {
    // Results of the entry point per class, and of the calls that set up an operation.
    Lantern::dxc::Result createCompiler = Lantern::dxc::Ok;
    Lantern::dxc::Result createUtils = Lantern::dxc::Ok;
    Lantern::dxc::Result createLinker = Lantern::dxc::Ok;
    Lantern::dxc::Result createBlobFromPinned = Lantern::dxc::Ok;
    Lantern::dxc::Result registerLibrary = Lantern::dxc::Ok;
    Lantern::dxc::Result compileCall = Lantern::dxc::Ok;
    // The status an operation reports, its error text and whether that text can be had.
    Lantern::dxc::Result operationStatus = Lantern::dxc::Ok;
    std::string errorText;
    bool errorBufferFails = false;

    std::vector<std::string> calls;
    // Objects made and not yet released for the last time.
    int liveObjects = 0;
};

// Exported by the stand-in as "dxc_stand_in_control".
using DxcStandInControlFunction = DxcStandInControl* (*)();
