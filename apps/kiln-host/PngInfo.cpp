// kiln-png-info: prints a PNG file's size and the colour of one pixel, for checking the
// pictures kiln-host writes.
//
//     kiln-png-info sample.png 20 20     ->  320x200 255,0,0,255

#include "engine/ui/Png.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kiln-png-info FILE X Y (x from the left, y from the bottom)\n");
        return 2;
    }
    std::string error;
    const auto image = kiln::ReadPng(argv[1], &error);
    if (!image) {
        std::fprintf(stderr, "kiln-png-info: %s\n", error.c_str());
        return 1;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) {
        std::fprintf(stderr, "kiln-png-info: (%d, %d) is outside the %dx%d picture\n", x, y, image->width, image->height);
        return 1;
    }
    const kiln::Color32 c = image->At(x, image->height - 1 - y);
    std::printf("%dx%d %d,%d,%d,%d\n", image->width, image->height, c.r, c.g, c.b, c.a);
    return 0;
}
