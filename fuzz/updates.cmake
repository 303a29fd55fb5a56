# The update service's fuzz targets: the game's release list walk and choice, and the rollback
# record reader with the game's checks of it. Included by fuzz/CMakeLists.txt after
# velkor_fuzzer is defined.
velkor_fuzzer(release_list LIBRARIES velkor_port_updates)
velkor_fuzzer(rollback_record LIBRARIES velkor_port_updates)
