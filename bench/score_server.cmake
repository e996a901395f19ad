# The score server's core and store back ends, and the throwaway PostgreSQL
# server's script in the source tree.
target_link_libraries(bench_score_server PRIVATE score_server_core)
target_compile_definitions(bench_score_server PRIVATE ZANDERLY_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
