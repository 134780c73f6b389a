# The converter's PNG reader includes <png.h>. Where the page's own PNG code
# (src/web/png_web.h) stands in for the PNG library, a one-line png.h
# written into the build folder forwards to it, so that no file of the tree
# shares its name with the library's header.
function(read_png_through_web_code target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/png_web_include)
  file(WRITE ${folder}/png.h "#include \"${PROJECT_SOURCE_DIR}/src/web/png_web.h\"\n")
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
