/*
 * Reads a window's pixels, sends it clicks and close requests, and adds keysyms to the keyboard
 * map, all directly through Xlib. Each operation opens its own display connection and closes it
 * before returning, so calls share no connection. Window ids arrive as decimal strings. Clicking
 * also swaps Xlib's process-wide error handler and resets a plain counter, so it must not overlap
 * other Xlib work in the process.
 */
#include "e2e/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The 8 bits of one channel from a pixel value and the channel's mask.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    // Scales to the full range: mask 0xf800 becomes 31 after a shift of 11, so a field of 16 gives
    // 16 * 255 / 31 = 131. A zero mask yields 0 instead of dividing by zero.
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
}

RgbImage toRgb(XImage* x)
{
    RgbImage image;
    image.width = x->width;
    image.height = x->height;
    image.rgb.reserve(size_t(image.width) * image.height * 3);
    for (int row = 0; row < x->height; ++row)
        for (int column = 0; column < x->width; ++column) {
            // XGetPixel deals with the image's byte order and row padding, so the output is
            // tightly packed.
            const unsigned long pixel = XGetPixel(x, column, row);
            image.rgb.push_back(channel(pixel, x->red_mask));
            image.rgb.push_back(channel(pixel, x->green_mask));
            image.rgb.push_back(channel(pixel, x->blue_mask));
        }
    return image;
}

}  // namespace

RgbImage captureWindow(const std::string& windowId)
{
    RgbImage image;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    const Window window = std::strtoul(windowId.c_str(), nullptr, 10);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes)) {
        XImage* x = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
        if (x) {
            image = toRgb(x);
            // Frees the pixel data too, which toRgb has already copied.
            XDestroyImage(x);
        }
    }
    XCloseDisplay(display);
    return image;
}

namespace {

// Errors the X server reports for this process's requests (a window that is
// gone), counted instead of ending the process as Xlib's default does.
int xErrors = 0;
int countError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

}  // namespace

bool clickWindow(const std::string& windowId, unsigned int button)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    xErrors = 0;
    const auto previousHandler = XSetErrorHandler(countError);
    const Window window = std::strtoul(windowId.c_str(), nullptr, 10);
    // Fields left zero put the click at the window's top-left corner.
    XEvent event{};
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.same_screen = True;
    event.xbutton.button = button;
    bool sent = true;
    for (int type : {ButtonPress, ButtonRelease}) {
        event.type = type;
        // The state holds the buttons down just before the event: none for a press, and for
        // releasing button 3, Button1Mask << 2, which is Button3Mask.
        event.xbutton.state = type == ButtonRelease ? (Button1Mask << (button - 1)) : 0;
        sent &= XSendEvent(display, window, True, ButtonPressMask | ButtonReleaseMask, &event) != 0;
    }
    // Waits for the server's errors while countError is still installed; later they would reach
    // the previous handler and be missed in the result.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return sent && xErrors == 0;
}

bool mapKeysym(const std::string& name)
{
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool mapped = XKeysymToKeycode(display, symbol) != 0;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    for (int code = last; !mapped && map && code >= first; --code) {
        // Each keycode owns perCode consecutive entries: with first 8 and perCode 7, keycode 10
        // starts at entry 14.
        const KeySym* symbols = map + (code - first) * perCode;
        if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; })) {
            // Filling both shift levels gives the same symbol with or without Shift.
            KeySym both[2] = {symbol, symbol};
            XChangeKeyboardMapping(display, code, 2, both, 1);
            mapped = true;
        }
    }
    if (map)
        XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
    return mapped;
}

bool closeWindow(const std::string& windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(windowId.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window. True means it was
    // sent, not that the window closed.
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}
