# Audio output (SDL2 and the headless machine's virtual output) and module playing (libxmp).
target_sources(diskmag_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wav_file.cpp)
if(NOT EMSCRIPTEN)
  target_sources(diskmag_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sdl_audio.cpp)
endif()
target_link_libraries(diskmag_platform PRIVATE PkgConfig::XMP)
