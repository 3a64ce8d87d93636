// draw-background: draws the magazine's full-screen background picture and writes it as an indexed PNG.
// Usage: draw-background OUTPUT.png
#include <cstdio>

#include "canvas.h"
#include "png_writer.h"
#include "scene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    background::Canvas canvas;
    background::drawGround(canvas);
    background::drawWindowGround(canvas);
    background::drawWindowFrame(canvas);
    background::drawColumnArt(canvas);
    background::drawControlBar(canvas);
    return background::writeIndexedPng(canvas, argv[1]) ? 0 : 1;
}
