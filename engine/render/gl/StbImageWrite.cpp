// The one translation unit holding stb_image_write's implementation (PNG screenshots).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
