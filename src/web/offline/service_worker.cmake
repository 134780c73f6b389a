# Writes PAGE_DIR/service-worker.js from TEMPLATE: every file of the page
# folder by name (its compressed copies left out), and a version that changes with the contents of any.
#   cmake -DPAGE_DIR=FOLDER -DTEMPLATE=FILE -P service_worker.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM files service-worker.js)
# The compressed copies are the same files, for the server.
list(FILTER files EXCLUDE REGEX "\\.gz$")
list(SORT files)
set(digests "")
set(FILE_LIST "")
foreach(name IN LISTS files)
  # The names go into the script as they are: only plain ones.
  if(NOT name MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "service-worker.js: nome de arquivo fora do comum na pagina: ${name}")
  endif()
  file(SHA256 ${PAGE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND FILE_LIST "  '${name}',\n")
endforeach()
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
string(REGEX REPLACE "\n$" "" FILE_LIST "${FILE_LIST}")
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
