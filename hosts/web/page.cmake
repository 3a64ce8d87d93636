# The site the page binary is written into, ${CMAKE_BINARY_DIR}/site: index.html, page.js, mirror.js,
# audio_worklet.js and favicon.png, diskmag.js and diskmag.wasm, the tunes in diskmag.data, and the licences of
# libxmp, libpng and zlib beside them. Included by core/CMakeLists.txt for the binary it defines.
set(DISKMAG_SITE_DIR ${CMAKE_BINARY_DIR}/site)

add_dependencies(diskmag tunes)
set_target_properties(diskmag PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${DISKMAG_SITE_DIR}
                                         LINK_DEPENDS "${DISKMAG_TUNE_FILES}")
# page.js sets the viewer's folder up, the current folder and the umask (exported for it).
target_link_options(diskmag PRIVATE
  --no-entry
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  "SHELL:-sEXPORTED_FUNCTIONS=_umask"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall,FS"
  "SHELL:--preload-file ${DISKMAG_ISSUE_DIR}@/issue")

configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html ${DISKMAG_SITE_DIR}/index.html @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/page.js ${DISKMAG_SITE_DIR}/page.js COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mirror.js ${DISKMAG_SITE_DIR}/mirror.js COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/audio_worklet.js ${DISKMAG_SITE_DIR}/audio_worklet.js COPYONLY)
# The desktop entry's icon, drawn by the native build.
configure_file(${DISKMAG_HOST_BUILD}/packaging/icons/32x32/example.driftwood.Diskmag.png ${DISKMAG_SITE_DIR}/favicon.png
               COPYONLY)
foreach(package libxmp libpng1.6 zlib)
  configure_file(${DISKMAG_WASM_LIBS_DIR}/${package}.copying ${DISKMAG_SITE_DIR}/${package}-COPYING.txt COPYONLY)
endforeach()
