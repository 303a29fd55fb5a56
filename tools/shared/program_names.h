/*
 * Names the programs as C strings, with ".exe" where _WIN32 is defined and bare elsewhere; both
 * branches must define the same constants.
 */
#pragma once
// The file names of the product's programs in an application folder.
namespace velkor::tools {

#ifdef _WIN32
inline constexpr const char* kLauncherProgram = "VelkorZenvarOriginal.exe";
inline constexpr const char* kGameProgram = "VelkorWindowsLantern.exe";
// Does not begin with the word other_product_process_running looks for, so that scan passes over
// it.
inline constexpr const char* kAgentProgram = "Tidewick.exe";
inline constexpr const char* kSetupProgram = "VelkorZenvarOriginalInstaller.exe";
#else
inline constexpr const char* kLauncherProgram = "VelkorZenvarOriginal";
inline constexpr const char* kGameProgram = "VelkorWindowsLantern";
inline constexpr const char* kAgentProgram = "Tidewick";
inline constexpr const char* kSetupProgram = "VelkorZenvarOriginalInstaller";
#endif
inline constexpr const char* kIconFile = "VelkorZenvar.svg";

}  // namespace velkor::tools
