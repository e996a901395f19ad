target_link_libraries(bench_fs PRIVATE ZLIB::ZLIB)
