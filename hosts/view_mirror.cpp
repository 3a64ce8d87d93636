// The view mirror in force.
#include "hosts/view_mirror.h"

namespace hosts {

namespace {
ViewMirror noMirror;
ViewMirror* currentMirror = &noMirror;
}  // namespace

ViewMirror& viewMirror() { return *currentMirror; }

bool viewMirrored() { return currentMirror != &noMirror; }

void useViewMirror(ViewMirror* mirror) { currentMirror = mirror ? mirror : &noMirror; }

}  // namespace hosts
