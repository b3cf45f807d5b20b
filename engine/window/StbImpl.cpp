// The single-file libraries the window backend uses, compiled once here (without our sanitizers: their
// code is not ours).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
