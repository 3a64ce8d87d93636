// The record itself, constant-initialised before anything runs.
#include "state/viewer_state.h"

#include <new>

constinit ViewerState viewerState;

void resetViewerState() {
    viewerState.~ViewerState();
    new (&viewerState) ViewerState();
}
