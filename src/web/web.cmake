# The web build: the same core and GL layer, compiled with Emscripten over
# WebGL, through the GL and GLUT stand-ins of src/browser_gl; the page's glue is here. Built by scripts/build-web.sh into
# a page folder; its unit tests run under node.
set(WEB_DIR ${PROJECT_SOURCE_DIR}/src/web)
set(BROWSER_GL_DIR ${PROJECT_SOURCE_DIR}/src/browser_gl)

# What WebGL and the browser's GLUT lack of OpenGL, GLU and GLUT. What builds on
# it gets the GL headers of its own (GL/freeglut.h) and, included first into
# every file, the redirections to its own versions.
add_library(browsergl STATIC
  src/browser_gl/fixed_function.cpp
  src/browser_gl/pipeline_gl.cpp
  src/browser_gl/triangles_gl.cpp
  src/browser_gl/capabilities_gl.cpp
  src/browser_gl/immediate_gl.cpp
  src/browser_gl/display_lists_gl.cpp
  src/browser_gl/look_at_gl.cpp
  src/browser_gl/pixel_formats_gl.cpp
  src/browser_gl/attributes_gl.cpp
  src/browser_gl/bitmap_font_gl.cpp
  src/browser_gl/freeglut_gl.cpp)
target_include_directories(browsergl PUBLIC ${BROWSER_GL_DIR}/include PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(browsergl INTERFACE "SHELL:-include ${BROWSER_GL_DIR}/redirect_gl.h")

add_library(flightgl STATIC ${GL_LAYER_SOURCES} src/web/film_web.cpp)
target_link_libraries(flightgl PUBLIC flightcore browsergl)

# EXIT_RUNTIME=1: q ends a recording's tape, as the functions registered with
# atexit run only then.
# GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0: the window's context enables no
# WebGL extension it does not need (the program uses none), which saves
# start-up a round trip to the GPU for each of some forty.
# compile_all.js: at the top of the program's script, the browser's hint to
# compile every function of it as it streams in.
add_executable(flightsim src/main/main_gl.cpp src/web/page_exports_gl.cpp)
target_link_libraries(flightsim PRIVATE flightgl)
target_link_options(flightsim PRIVATE
  ${OPTIMISATION} -sENVIRONMENT=web -sMALLOC=emmalloc -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1 -sEXPORT_NAME=createFlightsim -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sEXPORTED_FUNCTIONS=_main,_fflush,_pageKeyHelp,_pageKeyButtons,_pageTerrainName,_pageChangeSpeed,_pageFlightMode,_pageFlightRunning,_pageFlightSeconds,_pageTapeSeconds,_pageTapePlace,_pageTapeMarker,_pageGoToFrame,_pageTapeAction,_pageHoldRecorder,_pageMapPlace,_pageMapBand,_pageBandColour,_pageAddGhost,_pageClearGhosts,_pageTelemetryHeader,_pageTelemetryNumbers,_pageTelemetryFrames,_pageLetTelemetryGo,_pageCsvName
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,UTF8ToString,HEAPU8
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pageConsoleBytes,pageWindowSize
  "SHELL:--js-library ${BROWSER_GL_DIR}/browser_canvas.js" "SHELL:--js-library ${BROWSER_GL_DIR}/glut_events.js"
  "SHELL:--js-library ${WEB_DIR}/console_bytes.js"
  "SHELL:--js-library ${WEB_DIR}/window_size.js" "SHELL:--extern-pre-js ${WEB_DIR}/compile_all.js")
set_property(TARGET flightsim APPEND PROPERTY LINK_DEPENDS ${BROWSER_GL_DIR}/browser_canvas.js ${BROWSER_GL_DIR}/glut_events.js ${WEB_DIR}/console_bytes.js
  ${WEB_DIR}/window_size.js ${WEB_DIR}/compile_all.js)

# The program's WebAssembly in two parts: what the page's first frame needs,
# fetched before it, and the rest, fetched after it (src/web/page/program.js).
# A build of the program that counts the functions it runs (wasm-split
# --instrument), started under node as the page starts its first run on
# each bundled example, tells which functions the first frame needs
# (src/web/split), so that the split follows the program as it is built.
find_program(WASM_SPLIT wasm-split REQUIRED)
find_program(NODE node REQUIRED)
file(GLOB EXAMPLE_FILES ${PROJECT_SOURCE_DIR}/examples/*/*)
set(SPLIT_DIR ${CMAKE_BINARY_DIR}/split)
set(FIRST_FRAME_PROFILE ${SPLIT_DIR}/first_frame.profile)
add_custom_command(OUTPUT ${FIRST_FRAME_PROFILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPLIT_DIR}
  COMMAND ${WASM_SPLIT} --instrument --enable-mutable-globals $<TARGET_FILE_DIR:flightsim>/flightsim.wasm
          -o ${SPLIT_DIR}/flightsim.counting.wasm
  COMMAND ${NODE} ${WEB_DIR}/split/first_frame_profile.mjs $<TARGET_FILE_DIR:flightsim>/flightsim.js
          ${SPLIT_DIR}/flightsim.counting.wasm ${PROJECT_SOURCE_DIR}/examples ${FIRST_FRAME_PROFILE}
  DEPENDS flightsim ${WEB_DIR}/split/first_frame_profile.mjs ${EXAMPLE_FILES} VERBATIM)
add_custom_command(OUTPUT ${SPLIT_DIR}/flightsim.wasm ${SPLIT_DIR}/flightsim.deferred.wasm
  COMMAND ${WASM_SPLIT} $<TARGET_FILE_DIR:flightsim>/flightsim.wasm --enable-mutable-globals
          --profile=${FIRST_FRAME_PROFILE} --export-prefix=% -o1 ${SPLIT_DIR}/flightsim.wasm
          -o2 ${SPLIT_DIR}/flightsim.deferred.wasm
  DEPENDS flightsim ${FIRST_FRAME_PROFILE} VERBATIM)

# The glue scripts as the page serves them: their local names shortened
# and their code compacted by terser (a quarter less gzipped), the browser's
# compile hint at the top kept.
find_program(TERSER terser REQUIRED)
function(minified_script target)
  set(script $<TARGET_FILE_DIR:${target}>/${target}.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${target}.min.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TERSER} ${script} --compress --mangle
            --comments /allFunctionsCalledOnLoad/ -o ${CMAKE_BINARY_DIR}/${target}.min.js
    DEPENDS ${target} VERBATIM)
endfunction()

# The heightmap converter's own sources for the page, which writes the
# terrain file into the program's memory file system and reads it back. Its
# PNG reader reads through the page's own PNG code (src/web/png_web.*): Debian's
# Emscripten has no PNG library, and fetches its port from the network.
add_library(terraintool STATIC ${TERRAIN_TOOL_SOURCES} src/tools/read_png.cpp src/web/png_web.cpp)
include(${WEB_DIR}/png_web.cmake)
read_png_through_web_code(terraintool)
target_link_libraries(terraintool PUBLIC flightcore)
add_executable(pgm2terrain src/tools/pgm2terrain.cpp)
target_link_libraries(pgm2terrain PRIVATE terraintool)
target_compile_definitions(pgm2terrain PRIVATE FLIGHTSIM_VERSION="${PROJECT_VERSION}")
target_link_options(pgm2terrain PRIVATE
  ${OPTIMISATION} -sENVIRONMENT=web -sEXPORT_ES6=1 -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1 -sMODULARIZE=1 -sEXPORT_NAME=createPgm2terrain -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=callMain,FS)

# The page: the program, the page's own files and the bundled examples.
minified_script(flightsim)
minified_script(pgm2terrain)
set(PAGE_FILES index.html early.js main.js run.js program.js status.js player.js open.js send.js review.js map.js compare.js page.css console_text.js links.js watch.js editor.js offline.js
  manifest.webmanifest screen.js screen.css touch.js)
list(TRANSFORM PAGE_FILES PREPEND ${WEB_DIR}/page/)
# The page's modules as it serves them: each minified by terser as an ES
# module (its exports keep their names), some two fifths less gzipped.
set(PAGE_MODULES ${PAGE_FILES})
list(FILTER PAGE_MODULES INCLUDE REGEX "\\.js$")
list(FILTER PAGE_FILES EXCLUDE REGEX "\\.js$")
set(MINIFIED_MODULES)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/page-modules)
foreach(module IN LISTS PAGE_MODULES)
  get_filename_component(name ${module} NAME)
  set(minified ${CMAKE_BINARY_DIR}/page-modules/${name})
  add_custom_command(OUTPUT ${minified}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TERSER} ${module} --module --compress --mangle -o ${minified}
    DEPENDS ${module} VERBATIM)
  list(APPEND MINIFIED_MODULES ${minified})
endforeach()
set(PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}/examples
  COMMAND ${CMAKE_COMMAND} -E copy ${SPLIT_DIR}/flightsim.wasm ${SPLIT_DIR}/flightsim.deferred.wasm
          $<TARGET_FILE_DIR:pgm2terrain>/pgm2terrain.wasm ${PAGE_FILES} ${MINIFIED_MODULES} ${PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/flightsim.min.js ${PAGE_DIR}/flightsim.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/pgm2terrain.min.js ${PAGE_DIR}/pgm2terrain.js
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples ${PAGE_DIR}/examples
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/icons/192x192/apps/flightsim.png ${PAGE_DIR}/flightsim-192.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/icons/32x32/apps/flightsim.png ${PAGE_DIR}/flightsim-32.png
  # Then the service worker, which lists every file of the page, and last
  # the compressed copy of each.
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${PAGE_DIR} -DTEMPLATE=${WEB_DIR}/offline/service_worker.js.in
          -P ${WEB_DIR}/offline/service_worker.cmake
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${PAGE_DIR} -P ${WEB_DIR}/precompress.cmake
  DEPENDS flightsim pgm2terrain ${SPLIT_DIR}/flightsim.wasm ${CMAKE_BINARY_DIR}/flightsim.min.js ${CMAKE_BINARY_DIR}/pgm2terrain.min.js ${PAGE_FILES} ${MINIFIED_MODULES} ${WEB_DIR}/offline/service_worker.js.in ${WEB_DIR}/offline/service_worker.cmake
          ${WEB_DIR}/precompress.cmake)

# The unit tests of the core under node: the same rows as the desktop's.
if(FLIGHTSIM_TESTS)
  set(GTEST_SOURCE /usr/src/googletest/googletest)
  add_library(gtest_web STATIC ${GTEST_SOURCE}/src/gtest-all.cc ${GTEST_SOURCE}/src/gtest_main.cc)
  target_include_directories(gtest_web PUBLIC ${GTEST_SOURCE}/include PRIVATE ${GTEST_SOURCE})
  target_compile_options(gtest_web PRIVATE -w)
  # The unit tests that run everywhere (tests/unit_tests.cmake).
  include(${PROJECT_SOURCE_DIR}/tests/unit_tests.cmake)
  list(TRANSFORM UNIT_TESTS_EVERYWHERE PREPEND tests/)
  list(TRANSFORM UNIT_TEST_SUPPORT PREPEND tests/)
  add_executable(web_unit_tests ${UNIT_TESTS_EVERYWHERE} ${UNIT_TEST_SUPPORT})
  target_include_directories(web_unit_tests PRIVATE tests)
  target_link_libraries(web_unit_tests PRIVATE flightcore gtest_web)
  target_link_options(web_unit_tests PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  enable_testing()
  add_test(NAME web_unit_tests COMMAND node --no-experimental-fetch $<TARGET_FILE:web_unit_tests>)
endif()
