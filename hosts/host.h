// The door to the host: the passing of time, the display's refresh, input from the user, and the
// window's close button. Each backend (a real window with SDL2, a headless machine with a virtual clock
// that tests and the replay runner drive) stands behind Host; the machine it runs stands behind Console.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosts/frame.h"

namespace hosts {

inline constexpr int RefreshHz = 60;

// Where a console writes the rows of its picture, 640 pixels wide (XRGB): a window's texture.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    // Memory for rows first to first + count - 1 of a picture height rows high (480, or 400 in text mode),
    // pitch pixels from one row to the next; nullptr when there is none.
    virtual uint32_t* beginRows(int height, int first, int count, int& pitch) = 0;
    // The rows asked for last are written.
    virtual void endRows() = 0;
};

// The rows kept as one whole picture, for a host that presents it whole.
class FrameRows : public PictureRows {
public:
    explicit FrameRows(Frame& frame) : frame_(frame) {}
    uint32_t* beginRows(int height, int first, int, int& pitch) override {
        frame_.width = 640;
        frame_.height = height;
        frame_.pixels.resize(640 * static_cast<size_t>(height));
        pitch = 640;
        return frame_.pixels.data() + 640 * static_cast<size_t>(first);
    }
    void endRows() override {}

private:
    Frame& frame_;
};

// The machine as a host sees it: a screen whose picture it presents, and a keyboard and a mouse that take
// what the user does.
class Console {
public:
    virtual ~Console() = default;
    // Writes to the target every run of rows of the screen's picture that differs from the picture taken
    // last (the whole picture when the mode or the colours changed); false, writing nothing, when none
    // does. The screen as the machine powers up is no picture: the first comes with the first change.
    virtual bool takeChangedRows(PictureRows& target) = 0;
    // A key by its physical position, numbered as the USB usage ids (SDL's scancodes).
    virtual void keyEvent(int hostScancode, bool pressed) = 0;
    // The pointer in 640 x 480 screen pixels, unclamped.
    virtual void mouseMotion(int x, int y) = 0;
    // 0 left, 1 right, 2 middle.
    virtual void mouseButton(int button, bool down) = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Returns at the start of the next vertical retrace; a call made during one waits for the next.
    // Input that arrives meanwhile is delivered to the machine's keyboard and mouse.
    virtual void waitRetrace() = 0;
    // Sleeps until an input event has been delivered or the next refresh is due, whichever comes first.
    virtual void waitInput() = 0;
    // What ends a rest: any input, or any but the repeats of the key pressed last, for a caller to whom
    // that key held is the same as that key pressed once.
    enum class Repeats { Wake, Ignored };
    // The caller has nothing to do before input arrives: if the screen has not changed since the last
    // wait, the next waitRetrace or waitInput may sleep until input comes (or wake() is called) and then
    // return at the refresh after it. A virtual clock keeps its pace, so that every refresh is still seen.
    virtual void restUntilInput(Repeats = Repeats::Wake) {}
    // Ends a rest as input would, so that the program looks again; may be called from any thread.
    virtual void wake() {}
    // Time since the machine started, on the backend's clock.
    virtual uint64_t nowMicroseconds() const = 0;
    // The user asked to close the window; stays set once set.
    virtual bool closeRequested() const = 0;
};

Host& host();
void setHost(Host* backend);
// Wakes the host in force, if any; may be called from any thread while the host in force stays alive.
void wakeHost();

}  // namespace hosts
