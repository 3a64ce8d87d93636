# The site the page binary is written into, ${CMAKE_BINARY_DIR}/site: index.html (touch.css inside it),
# page.js, mirror.js, issue_loader.js, touch.js, audio_worklet.js and favicon.png, diskmag.js and
# diskmag.wasm, the built-in issue's tunes, and the licences of libxmp, libpng and zlib beside them.
# Included by core/CMakeLists.txt for the binary it defines.
set(DISKMAG_SITE_DIR ${CMAKE_BINARY_DIR}/site)

set_target_properties(diskmag PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${DISKMAG_SITE_DIR})
# page.js sets the viewer's folder up, the current folder and the umask (exported for it); issue_loader.js
# puts the issue's files, tunes included, into the file system before each run.
# Only the functions on the paths to the browser's waits pause and resume (wait_paths.txt); every other
# function traps when a wait is reached through it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/wait_paths.txt wait_paths REGEX "^[^#]")
list(JOIN wait_paths "\n" wait_paths)
file(WRITE ${CMAKE_BINARY_DIR}/wait_paths.txt "${wait_paths}\n")
set_property(TARGET diskmag APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wait_paths.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wait_paths.txt)
target_link_options(diskmag PRIVATE
  --no-entry
  -sASYNCIFY
  -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/wait_paths.txt
  -sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-asserts
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  "SHELL:-sEXPORTED_FUNCTIONS=_umask"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall,FS")

# The touch layout's rules go into the page's own styles: a stylesheet fetched beside the page would hold
# its scripts, and so the viewer's code, back until it had come.
file(READ ${CMAKE_CURRENT_LIST_DIR}/touch.css DISKMAG_TOUCH_CSS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/touch.css)
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html ${DISKMAG_SITE_DIR}/index.html @ONLY)
foreach(file page.js mirror.js issue_loader.js touch.js audio_worklet.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${file} ${DISKMAG_SITE_DIR}/${file} COPYONLY)
endforeach()
# The desktop entry's icon, drawn by the native build.
configure_file(${DISKMAG_HOST_BUILD}/packaging/icons/32x32/example.driftwood.Diskmag.png ${DISKMAG_SITE_DIR}/favicon.png
               COPYONLY)
foreach(package libxmp libpng1.6 zlib)
  configure_file(${DISKMAG_WASM_LIBS_DIR}/${package}.copying ${DISKMAG_SITE_DIR}/${package}-COPYING.txt COPYONLY)
endforeach()

# The built-in issue's tunes lie beside the page, which fetches them when it shows no issue of its own.
set(site_tunes)
foreach(tune IN LISTS DISKMAG_TUNE_FILES)
  get_filename_component(name ${tune} NAME)
  add_custom_command(OUTPUT ${DISKMAG_SITE_DIR}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${tune} ${DISKMAG_SITE_DIR}/${name}
                     DEPENDS ${tune} VERBATIM)
  list(APPEND site_tunes ${DISKMAG_SITE_DIR}/${name})
endforeach()
add_custom_target(site-tunes ALL DEPENDS ${site_tunes})
add_dependencies(site-tunes tunes)
