# The content compiler's tests; included from tests/CMakeLists.txt.
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_library(png_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/png_fixture.cpp)
target_link_libraries(png_fixture PUBLIC diskmag_media PRIVATE PNG::PNG)

add_executable(content_compiler_test ${CMAKE_CURRENT_LIST_DIR}/content_compiler_test.cpp)
target_link_libraries(content_compiler_test PRIVATE content_compiler_lib png_fixture GTest::gtest_main)
gtest_discover_tests(content_compiler_test)
