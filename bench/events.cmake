target_sources(bench_events PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/EventBenchHost.cpp)
target_link_libraries(bench_events PRIVATE game_logic)
target_compile_definitions(bench_events PRIVATE ZANDERLY_GAME_DIR="${ZANDERLY_GAME_DIR}")
