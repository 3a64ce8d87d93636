# libFuzzer targets of the sound kit's byte parsers, with Clang only. They build the parsers' own sources,
# so they need neither the viewer nor a host; tools/run-fuzzers runs them on tests/fuzz/corpus.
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
endif()
