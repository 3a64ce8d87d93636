# What the page build needs before any target: the native build that runs the build-time tools, libxmp
# compiled for WebAssembly from Debian's source package, and exceptions (the viewer ends its process by
# one). Included from the top-level list when building with emscripten.
if(NOT DISKMAG_HOST_BUILD OR NOT EXISTS ${DISKMAG_HOST_BUILD}/tools/content_compiler/content-compiler)
  message(FATAL_ERROR "DISKMAG_HOST_BUILD must name a native build with content-compiler and compose-tunes built")
endif()

set(DISKMAG_XMP_DIR ${CMAKE_BINARY_DIR}/libxmp)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-libxmp-wasm ${DISKMAG_XMP_DIR} RESULT_VARIABLE xmp_result)
if(NOT xmp_result EQUAL 0)
  message(FATAL_ERROR "libxmp for WebAssembly could not be built; see ${DISKMAG_XMP_DIR}/*.log")
endif()
file(READ ${DISKMAG_XMP_DIR}/VERSION DISKMAG_XMP_VERSION)
string(STRIP "${DISKMAG_XMP_VERSION}" DISKMAG_XMP_VERSION)

# Named as the desktop build's pkg-config target, so the module player links it the same way. xmp.h pulls
# in emscripten.h inside its extern "C" block, which C++ cannot take there; included first, it is skipped.
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  IMPORTED_LOCATION ${DISKMAG_XMP_DIR}/prefix/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${DISKMAG_XMP_DIR}/prefix/include
  INTERFACE_COMPILE_OPTIONS "SHELL:-include emscripten.h")

add_compile_options(-fexceptions)
add_link_options(-fexceptions)
