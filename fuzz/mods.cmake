# The mod system's fuzz targets: manifests, mod archives, the player's mod records, ROM patches,
# and a mod's code loaded and recompiled as a game start does it. Included by
# fuzz/CMakeLists.txt after velkor_fuzzer is defined.
velkor_fuzzer(mod_manifest LIBRARIES velkor_runtime_mods)
velkor_fuzzer(mod_archive LIBRARIES velkor_runtime_mods)
velkor_fuzzer(mod_records LIBRARIES velkor_runtime_mods)
velkor_fuzzer(bps_patch LIBRARIES velkor_runtime_mods)
velkor_fuzzer(mod_code LIBRARIES velkor_runtime_mods velkor_test_support)
