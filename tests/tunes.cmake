# Checks on the three composed modules: they load and play in libxmp, run at least a
# minute before looping, and the composer writes the same bytes every time.
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(tunes_test ${CMAKE_CURRENT_LIST_DIR}/tunes_test.cpp)
target_compile_features(tunes_test PRIVATE cxx_std_20)
target_link_libraries(tunes_test PRIVATE GTest::gtest_main PkgConfig::XMP)
target_compile_definitions(tunes_test PRIVATE
  TUNES_DIR="${DISKMAG_ISSUE_DIR}"
  COMPOSE_TUNES="$<TARGET_FILE:compose-tunes>"
)
add_dependencies(tunes_test tunes)
gtest_discover_tests(tunes_test)
