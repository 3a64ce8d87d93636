add_executable(window_pacing ${CMAKE_CURRENT_LIST_DIR}/window_pacing.cpp)
target_link_libraries(window_pacing PRIVATE diskmag_core diskmag_sdl_window diskmag_sdl_audio PkgConfig::SDL2)
