#pragma once
// The file names of the product's programs in an application folder.
namespace velkor::tools {

inline constexpr const char* kLauncherProgram = "VelkorZenvarOriginal";
inline constexpr const char* kGameProgram = "VelkorWindowsLantern";
inline constexpr const char* kAgentProgram = "Tidewick";
inline constexpr const char* kSetupProgram = "VelkorZenvarOriginalInstaller";
inline constexpr const char* kIconFile = "VelkorZenvar.svg";

}  // namespace velkor::tools
