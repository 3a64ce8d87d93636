add_executable(window_pacing ${CMAKE_CURRENT_LIST_DIR}/window_pacing.cpp)
target_link_libraries(window_pacing PRIVATE diskmag_core diskmag_sdl_window diskmag_sdl_audio diskmag_xmp PkgConfig::SDL2)
# The start-up comparison: the floor program, and the hook that times a program's first picture.
add_executable(minimal_window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(minimal_window PRIVATE PkgConfig::SDL2)
add_library(first_present MODULE ${CMAKE_CURRENT_LIST_DIR}/first_present.cpp)
target_link_libraries(first_present PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
