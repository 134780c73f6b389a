# The unit tests' sources, relative to tests/, written once for the desktop
# build (tests/CMakeLists.txt) and the web build (src/web/web.cmake).
# Some run on the desktop only: those that capture standard error with
# GoogleTest (the readers', the messages', the replay's), which does not work
# over Emscripten's file system under node (the page's tests compare the echo
# and the warnings instead), and the flight's entry, whose scenario reads as
# empty there.
set(UNIT_TESTS_EVERYWHERE
  number_scan_test.cpp
  extended_test.cpp
  flight_test.cpp
  geometry_test.cpp
  controls_test.cpp
  command_line_test.cpp
  instruments_test.cpp
  overlay_text_test.cpp
  terrain_pieces_test.cpp
  tape_format_test.cpp
  telemetry_test.cpp)
set(UNIT_TESTS_DESKTOP_ONLY
  scenario_test.cpp
  terrain_test.cpp
  check_test.cpp
  input_file_test.cpp
  messages_test.cpp
  whole_file_test.cpp
  pgm_terrain_test.cpp
  window_replay_test.cpp
  timeline_test.cpp
  flight_entry_test.cpp
  key_table_test.cpp
  ghosts_test.cpp)
# What they share; png_image.cpp reads PNG files, which the web build's
# tests do not.
set(UNIT_TEST_SUPPORT support/text_files.cpp support/scenario_loading.cpp support/sloped_cell.cpp
  support/tape_generator.cpp)
