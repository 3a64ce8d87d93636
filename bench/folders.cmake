# How long a folder takes to read and check: the exported issue, and the same with a picture bomb or a
# directory of 200,000 names.
add_executable(folder_check ${CMAKE_CURRENT_LIST_DIR}/folder_check.cpp ${PROJECT_SOURCE_DIR}/tests/png_fixture.cpp)
target_include_directories(folder_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(folder_check PRIVATE diskmag_core PNG::PNG benchmark::benchmark)
