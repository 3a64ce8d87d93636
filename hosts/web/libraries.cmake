# What the page build needs before any target: the native build that runs the build-time tools, the
# libraries compiled for WebAssembly from Debian's source packages (libxmp, libpng, zlib), and exceptions
# (the viewer ends its process by one). Included from the top-level list when building with emscripten.
if(NOT DISKMAG_HOST_BUILD OR NOT EXISTS ${DISKMAG_HOST_BUILD}/tools/content_compiler/content-compiler)
  message(FATAL_ERROR "DISKMAG_HOST_BUILD must name a native build with content-compiler and compose-tunes built")
endif()

set(DISKMAG_WASM_LIBS_DIR ${CMAKE_BINARY_DIR}/wasm-libraries)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-wasm-libraries ${DISKMAG_WASM_LIBS_DIR}
                RESULT_VARIABLE libraries_result)
if(NOT libraries_result EQUAL 0)
  message(FATAL_ERROR "the libraries for WebAssembly could not be built; see ${DISKMAG_WASM_LIBS_DIR}/*.log")
endif()
foreach(package libxmp libpng1.6 zlib)
  file(READ ${DISKMAG_WASM_LIBS_DIR}/${package}.version version)
  string(STRIP "${version}" version)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")  # the epoch is no part of the source's name
  string(REPLACE "." "_" variable ${package})
  set(DISKMAG_VERSION_${variable} ${version})
endforeach()

# Named as the desktop build's targets, so the libraries above link them the same way. xmp.h pulls in
# emscripten.h inside its extern "C" block, which C++ cannot take there; included first, it is skipped.
set(prefix ${DISKMAG_WASM_LIBS_DIR}/prefix)
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES IMPORTED_LOCATION ${prefix}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include INTERFACE_COMPILE_OPTIONS "SHELL:-include emscripten.h")
add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${prefix}/lib/libz.a
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES IMPORTED_LOCATION ${prefix}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# -O2 over the build type's -O3: 5 KB smaller gzipped and as quick to the first menu frame; -Os and -Oz
# are 5 and 12 KB smaller still, but their first menu frame comes some 20 % later.
add_compile_options(-O2)
add_link_options(-O2)
