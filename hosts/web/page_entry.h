// The program's functions the page's script calls by name: kept by the linker and exported to it.
#pragma once

#include <emscripten.h>

#define PAGE_ENTRY extern "C" EMSCRIPTEN_KEEPALIVE
