// The reference page for the load benchmark: emscripten's runtime, and one 640 x 480 frame put on the
// canvas with putImageData, as the viewer's page does.
#include <emscripten.h>

int main(void) {
    EM_ASM({
        const canvas = document.getElementById('screen');
        canvas.width = 640;
        canvas.height = 480;
        canvas.getContext('2d').putImageData(new ImageData(640, 480), 0, 0);
    });
    return 0;
}
