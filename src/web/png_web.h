#pragma once
// The part of the PNG reading interface that the converter's PNG reader
// (src/tools/read_png.cpp) uses, for the web build, which has no PNG
// library: grayscale PNG, 1 to 16 bits, with or without alpha, read row by
// row (src/web/png_web.cpp). Errors reach the error function with the same
// reasons the converter tells apart, then leave through longjmp.
#include <csetjmp>
#include <cstdio>

typedef unsigned char png_byte;
typedef png_byte* png_bytep;
typedef const char* png_const_charp;
typedef unsigned int png_uint_32;
typedef void* png_voidp;
typedef struct png_struct_def png_struct;
typedef png_struct* png_structp;
typedef png_structp* png_structpp;
typedef struct png_info_def png_info;
typedef png_info* png_infop;
typedef png_infop* png_infopp;
typedef void (*png_error_ptr)(png_structp, png_const_charp);

#define PNG_LIBPNG_VER_STRING "web"
#define PNG_COLOR_MASK_PALETTE 1
#define PNG_COLOR_MASK_COLOR 2
#define PNG_COLOR_MASK_ALPHA 4
#define PNG_COLOR_TYPE_GRAY 0
#define PNG_COLOR_TYPE_PALETTE 3
#define PNG_INTERLACE_NONE 0

png_structp png_create_read_struct(png_const_charp version, png_voidp errorPointer, png_error_ptr onError,
                                   png_error_ptr onWarning);
png_infop png_create_info_struct(png_structp png);
void png_destroy_read_struct(png_structpp png, png_infopp info, png_infopp endInfo);
void png_init_io(png_structp png, FILE* in);
// The page's reading skips every ancillary chunk, unread, as the converter
// asks of the library.
#define PNG_HANDLE_CHUNK_NEVER 1
inline void png_set_keep_unknown_chunks(png_structp, int, const png_byte*, int) {}
jmp_buf& png_jmpbuf_of(png_structp png);
#define png_jmpbuf(png) (png_jmpbuf_of(png))
[[noreturn]] void png_longjmp(png_structp png, int value);
png_voidp png_get_error_ptr(png_structp png);
void png_read_info(png_structp png, png_infop info);
png_byte png_get_color_type(png_structp png, png_infop info);
png_byte png_get_bit_depth(png_structp png, png_infop info);
png_byte png_get_interlace_type(png_structp png, png_infop info);
png_uint_32 png_get_image_width(png_structp png, png_infop info);
png_uint_32 png_get_image_height(png_structp png, png_infop info);
size_t png_get_rowbytes(png_structp png, png_infop info);
void png_set_packing(png_structp png);
void png_set_strip_alpha(png_structp png);
void png_read_update_info(png_structp png, png_infop info);
void png_read_row(png_structp png, png_bytep row, png_bytep display);
