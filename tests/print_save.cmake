# SAVE and PRINT on the real viewer, PRINT through a print spooler of the test's own.
diskmag_viewer_test(print_save_test print_save_test.cpp private_spooler.cpp)
target_link_libraries(print_save_test PRIVATE Cups::Cups)
target_compile_definitions(print_save_test PRIVATE ARTICLES_DIR="${PROJECT_SOURCE_DIR}/data/articles")
