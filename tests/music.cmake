# The sound kit's tests, on the headless machine with virtual audio. Each test makes and enters a scratch
# folder of its own.
add_library(music_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/music_support.cpp ${CMAKE_CURRENT_LIST_DIR}/music_fixtures.cpp)
target_link_libraries(music_test_support PUBLIC diskmag_soundkit diskmag_headless diskmag_xmp file_conditions GTest::gtest)

foreach(area config setup module playback output)
  add_executable(music_${area}_test ${CMAKE_CURRENT_LIST_DIR}/music_${area}_test.cpp)
  target_link_libraries(music_${area}_test PRIVATE music_test_support GTest::gtest_main)
  gtest_discover_tests(music_${area}_test DISCOVERY_TIMEOUT 60)
endforeach()
# The playback tests also play the issue's own tunes.
target_compile_definitions(music_playback_test PRIVATE DISKMAG_ISSUE_DIR="${DISKMAG_ISSUE_DIR}")
add_dependencies(music_playback_test tunes)
target_link_libraries(music_playback_test PRIVATE diskmag_core)
# The output tests also play through SDL's audio.
target_link_libraries(music_output_test PRIVATE diskmag_sdl_audio)
