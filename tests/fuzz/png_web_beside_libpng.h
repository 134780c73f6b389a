// Forced into the page's PNG code (src/web/png_web.cpp) and the converter's
// PNG reader compiled over it (src/tools/read_png.cpp) for the differential
// target, which links them beside the same reader over libpng: the names
// the two builds share are renamed on the page's side.
#define readPng readPngThroughPageCode
#define png_struct_def page_png_struct_def
#define png_info_def page_png_info_def
