target_sources(bench_sprint PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/EventBenchHost.cpp)
target_link_libraries(bench_sprint PRIVATE game_logic)
target_compile_definitions(bench_sprint PRIVATE ZANDERLY_GAME_DIR="${ZANDERLY_GAME_DIR}")
