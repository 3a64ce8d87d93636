// The page's host: the canvas, the browser's keyboard and mouse, and its animation frames as the refresh.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/host.h"

namespace hosts {

// What the page's program learns at each refresh shown.
struct PageRefresh {
    bool resting = false;      // the program asked to rest and no input came in this wait
    bool readerInput = false;  // the reader pressed, clicked or moved since the last refresh
};

class PageHost : public Host {
public:
    // Called at every refresh shown, once its picture is on the canvas.
    virtual void onRefresh(std::function<void(const PageRefresh&)> hook) = 0;
    // A key event of the page's own; it takes its turn with the reader's.
    virtual void pageKey(int hostScancode, bool pressed) = 0;
    // While awake, the host does not rest: the refreshes (and the hook) go on without input.
    virtual void stayAwake(bool awake) = 0;
    // The reader's place for the page's address (Module.page.address), and whether the page is still
    // taking the viewer to an address of its own; told again only when either changed.
    virtual void showAddress(const std::string& address, bool travelling) = 0;
};

// The address the page asked to go to last (Module.page.wanted), taken once: empty when none is waiting.
std::string takeWantedAddress();

// Presents the console's picture on the page's canvas "#screen" and hands it the page's input. Needs the
// page's Module.page.layout and Module.page.address.
std::unique_ptr<PageHost> makeWebHost(Console& console);

}  // namespace hosts
