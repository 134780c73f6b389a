# Writes NAME.gz beside every file of PAGE_DIR but the pictures, which PNG
# compresses already (gzip -9, no name or time in it, so that a build gives
# the same bytes), for a server that sends them as they are
# (scripts/serve-page.py).
#   cmake -DPAGE_DIR=FOLDER -P precompress.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false ${PAGE_DIR}/*)
list(FILTER files EXCLUDE REGEX "\\.(gz|png)$")
foreach(name IN LISTS files)
  execute_process(COMMAND gzip -9 -n -k -f ${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip falhou em ${name}")
  endif()
endforeach()
