# The printer device "PRN": jobs on the default destination of the system's print spooler.
target_sources(diskmag_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/printer.cpp)
target_link_libraries(diskmag_platform PRIVATE Cups::Cups)
