// The record itself, constant-initialised before anything runs.
#include "core/viewer_state.h"

#include <new>

constinit ViewerState viewerState;

void resetViewerState() {
    viewerState.~ViewerState();
    new (&viewerState) ViewerState();
}
