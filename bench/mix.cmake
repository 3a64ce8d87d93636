# How fast the module player mixes: the issue's tunes when the build has them, else a generated module.
add_executable(mix_speed ${CMAKE_CURRENT_LIST_DIR}/mix_speed.cpp ${PROJECT_SOURCE_DIR}/tests/music_fixtures.cpp)
target_include_directories(mix_speed PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(mix_speed PRIVATE DISKMAG_ISSUE_DIR="${DISKMAG_ISSUE_DIR}")
target_link_libraries(mix_speed PRIVATE diskmag_core diskmag_xmp benchmark::benchmark)
