add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/plain_window_loop.cpp)
# The compositor's floor is built for this machine and at the compiler's best, as its own loop would be.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/plain_window_loop.cpp PROPERTIES COMPILE_OPTIONS "-O3;-march=native")
target_link_libraries(render_bench PRIVATE diskmag_core benchmark::benchmark)
