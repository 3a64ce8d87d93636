# Checks on the icon cutter: colours kept exactly, the disc's mask, box and nearest scaling, refusals.
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(icon_cutter_test ${CMAKE_CURRENT_LIST_DIR}/icon_cutter_test.cpp)
target_link_libraries(icon_cutter_test PRIVATE icon_cutter GTest::gtest_main)
target_compile_definitions(icon_cutter_test PRIVATE BACKGROUND_PNG="${PROJECT_SOURCE_DIR}/data/background.png")
gtest_discover_tests(icon_cutter_test WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
list(GET DISKMAG_ICON_SQUARE 0 square_x)
list(GET DISKMAG_ICON_SQUARE 1 square_y)
list(GET DISKMAG_ICON_SQUARE 2 square_side)
target_compile_definitions(icon_cutter_test PRIVATE
  ICON_SQUARE_X=${square_x} ICON_SQUARE_Y=${square_y} ICON_SQUARE_SIDE=${square_side})
