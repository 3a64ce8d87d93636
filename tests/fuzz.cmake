# libFuzzer targets of the sound kit's byte parsers and of the issue's file readers, with Clang only. They
# build the parsers' own sources, so they need neither the viewer nor a host; tools/run-fuzzers runs them on
# tests/fuzz/corpus (the issue readers on the files of data/).
option(DISKMAG_FUZZ "Build the libFuzzer targets (Clang only)" OFF)
if(DISKMAG_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  set(fuzz_sound_config_sources
    ${PROJECT_SOURCE_DIR}/soundkit/sound_config.cpp
    ${PROJECT_SOURCE_DIR}/soundkit/sound_errors.cpp
    ${PROJECT_SOURCE_DIR}/devices/dos_files.cpp
    ${PROJECT_SOURCE_DIR}/devices/files.cpp)
  set(fuzz_module_check_sources
    ${PROJECT_SOURCE_DIR}/soundkit/module_check.cpp
    ${PROJECT_SOURCE_DIR}/soundkit/sound_errors.cpp)
  foreach(fuzzer sound_config module_check)
    add_executable(fuzz_${fuzzer} ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_${fuzzer}.cpp ${fuzz_${fuzzer}_sources})
    target_include_directories(fuzz_${fuzzer} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(fuzz_${fuzzer} PRIVATE ${fuzz_flags})
    target_link_options(fuzz_${fuzzer} PRIVATE ${fuzz_flags})
  endforeach()
  set(issue_rules_sources article_reader font_reader menu_reader palette_reader picture_reader pointer_reader
    text_file text_encoding)
  list(TRANSFORM issue_rules_sources PREPEND ${PROJECT_SOURCE_DIR}/content/)
  list(TRANSFORM issue_rules_sources APPEND .cpp)
  list(APPEND issue_rules_sources ${PROJECT_SOURCE_DIR}/devices/files.cpp ${PROJECT_SOURCE_DIR}/devices/folders.cpp
    ${PROJECT_SOURCE_DIR}/hosts/cp437.cpp ${PROJECT_SOURCE_DIR}/hosts/media/png_reader.cpp)
  foreach(reader directory article menu font palettes pointer picture)
    add_executable(fuzz_issue_${reader} ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_issue_reader.cpp ${issue_rules_sources})
    target_include_directories(fuzz_issue_${reader} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(fuzz_issue_${reader} PRIVATE ISSUE_READER="${reader}")
    target_compile_options(fuzz_issue_${reader} PRIVATE ${fuzz_flags})
    target_link_options(fuzz_issue_${reader} PRIVATE ${fuzz_flags})
    target_link_libraries(fuzz_issue_${reader} PRIVATE PNG::PNG)
  endforeach()
endif()
