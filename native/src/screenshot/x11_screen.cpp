#include "screenshot/x11_screen.hpp"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

namespace brevanto::screenshot::x11 {

struct ThreadConnection {
  std::string name;  // the display it was opened for
  std::unique_ptr<OwnedDisplay> display;
  int shm_state = -1;  // unknown, 0 unusable, 1 usable
  // The attached segment; a picture handed out keeps the mapping alive, and a segment still in
  // use by one is never overwritten.
  std::shared_ptr<const void> mapping;
  XShmSegmentInfo info{};
  std::size_t bytes = 0;

  ~ThreadConnection() {
    display.reset();  // the server detaches when the connection closes
    mapping.reset();
  }
};

namespace {

constexpr const char* kLost = "Lost the connection to the X server";

thread_local std::unique_ptr<ThreadConnection> t_connection;

int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

std::uint8_t scale_channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long max = mask >> mask_shift(mask);
  const unsigned long v = (pixel & mask) >> mask_shift(mask);
  return static_cast<std::uint8_t>(max == 255 ? v : (v * 255 + max / 2) / max);
}

bool is_bgrx(const XImage* img) {
  return img->bits_per_pixel == 32 && img->byte_order == LSBFirst && img->red_mask == 0xff0000 &&
         img->green_mask == 0xff00 && img->blue_mask == 0xff;
}

// Servers at other depths (16-bit VNC sessions, big-endian peers) go through the masks.
Image convert_to_rgba(XImage* img) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(img->width) * img->height * 4);
  std::uint8_t* p = out.data();
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x, p += 4) {
      const unsigned long pixel = XGetPixel(img, x, y);
      p[0] = scale_channel(pixel, img->red_mask);
      p[1] = scale_channel(pixel, img->green_mask);
      p[2] = scale_channel(pixel, img->blue_mask);
      p[3] = 255;
    }
  return Image::from_bytes(img->width, img->height, PixelFormat::Rgba, std::move(out));
}

bool connection_is_local(Display* d) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(ConnectionNumber(d), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  return addr.ss_family == AF_UNIX;
}

// Between captures nothing is expected on the connection: a readable socket means the server
// has gone (or restarted under the same name).
bool still_usable(const ThreadConnection& c, const std::string& name) {
  if (c.name != name || c.display->lost()) return false;
  pollfd p{ConnectionNumber(c.display->get()), POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

bool shm_usable(ThreadConnection& c) {
  if (c.shm_state < 0) c.shm_state = XShmQueryExtension(c.display->get()) && connection_is_local(c.display->get());
  return c.shm_state == 1;
}

void drop_segment(ThreadConnection& c) {
  if (!c.mapping) return;
  XShmDetach(c.display->get(), &c.info);
  c.mapping.reset();
  c.bytes = 0;
}

bool ensure_segment(ThreadConnection& c, std::size_t bytes) {
  if (c.mapping && c.bytes >= bytes && c.mapping.use_count() == 1) return true;
  drop_segment(c);
  Display* d = c.display->get();
  XShmSegmentInfo info{};
  info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (info.shmid < 0) return false;
  void* addr = shmat(info.shmid, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(info.shmid, IPC_RMID, nullptr);
    return false;
  }
  info.shmaddr = static_cast<char*>(addr);
  info.readOnly = False;
  const bool attached = XShmAttach(d, &info) && (XSync(d, False), !c.display->take_error()) && !c.display->lost();
  shmctl(info.shmid, IPC_RMID, nullptr);  // freed once the last user detaches
  if (!attached) {
    shmdt(addr);
    return false;
  }
  c.info = info;
  c.bytes = bytes;
  c.mapping = std::shared_ptr<const void>(addr, [](const void* p) { shmdt(p); });
  return true;
}

std::optional<Image> grab_shm(ThreadConnection& c, const XWindowAttributes& root, int x, int y, unsigned w, unsigned h) {
  Display* d = c.display->get();
  XShmSegmentInfo probe{};
  XImage* img = XShmCreateImage(d, root.visual, root.depth, ZPixmap, nullptr, &probe, w, h);
  if (!img) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>(img->bytes_per_line) * h;
  std::optional<Image> result;
  if (ensure_segment(c, bytes)) {
    img->data = c.info.shmaddr;
    img->obdata = reinterpret_cast<char*>(&c.info);
    if (XShmGetImage(d, root.root, img, x, y, AllPlanes) && !c.display->take_error() && !c.display->lost()) {
      if (is_bgrx(img)) {
        Image image;
        image.width = w;
        image.height = h;
        image.stride = static_cast<std::size_t>(img->bytes_per_line);
        image.format = PixelFormat::Bgrx;
        image.pixels = reinterpret_cast<const std::uint8_t*>(c.info.shmaddr);
        image.owner = c.mapping;
        result = std::move(image);
      } else {
        result = convert_to_rgba(img);
      }
    }
  } else if (!c.display->lost()) {
    c.shm_state = 0;  // e.g. a server in another IPC namespace: plain requests still work
  }
  img->data = nullptr;
  XDestroyImage(img);
  return result;
}

}  // namespace

core::Result<std::unique_ptr<ScreenSource>> X11ScreenSource::open() {
  const std::string name = XDisplayName(nullptr);
  if (!t_connection || !still_usable(*t_connection, name)) {
    t_connection.reset();
    auto display = OwnedDisplay::open();
    if (!display) return core::error(display.error());
    t_connection = std::make_unique<ThreadConnection>();
    t_connection->name = name;
    t_connection->display = std::move(display.value());
  }
  return std::unique_ptr<ScreenSource>(new X11ScreenSource(t_connection.get()));
}

core::Result<std::vector<ScreenInfo>> X11ScreenSource::list_screens() {
  Display* d = c_->display->get();
  const Window root = DefaultRootWindow(d);
  std::vector<ScreenInfo> screens;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (XRRQueryExtension(d, &event_base, &error_base) && XRRQueryVersion(d, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(d, root, True, &count);
    for (int i = 0; monitors && i < count; ++i)
      screens.push_back({Rect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height},
                         monitors[i].primary != 0});
    if (monitors) XRRFreeMonitors(monitors);
    std::stable_partition(screens.begin(), screens.end(), [](const ScreenInfo& s) { return s.primary; });
  } else {
    // Without RandR 1.5 the root window is the one screen.
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, root, &attrs)) screens.push_back({Rect{0, 0, attrs.width, attrs.height}, true});
  }
  if (c_->display->lost()) return core::error(kLost);
  if (auto err = c_->display->take_error()) return core::error("Failed to list the screens: " + *err);
  return screens;
}

core::Result<Image> X11ScreenSource::capture(const ScreenInfo& screen, const Rect& area) {
  Display* d = c_->display->get();
  // The layout may have changed since the listing; a request outside the root would be refused.
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, DefaultRootWindow(d), &attrs))
    return core::error(c_->display->lost() ? kLost : "Failed to read the root window");
  const auto clipped = clip_to_screen(Rect{screen.bounds.x + area.x, screen.bounds.y + area.y, area.width, area.height},
                                      Rect{0, 0, attrs.width, attrs.height});
  if (!clipped) return core::error("Area size is invalid");
  const int x = static_cast<int>(clipped->x), y = static_cast<int>(clipped->y);
  const unsigned w = static_cast<unsigned>(clipped->width), h = static_cast<unsigned>(clipped->height);

  if (shm_usable(*c_)) {
    if (auto image = grab_shm(*c_, attrs, x, y, w, h)) return std::move(*image);
    if (c_->display->lost()) return core::error(kLost);
  }

  XImage* img = XGetImage(d, attrs.root, x, y, w, h, AllPlanes, ZPixmap);
  if (!img) {
    if (c_->display->lost()) return core::error(kLost);
    auto err = c_->display->take_error();
    return core::error("Failed to capture the screen area" + (err ? ": " + *err : std::string()));
  }
  if (!is_bgrx(img)) {
    Image image = convert_to_rgba(img);
    XDestroyImage(img);
    return image;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.stride = static_cast<std::size_t>(img->bytes_per_line);
  image.format = PixelFormat::Bgrx;
  image.pixels = reinterpret_cast<const std::uint8_t*>(img->data);
  image.owner = std::shared_ptr<const void>(img, [](const void* p) { XDestroyImage(static_cast<XImage*>(const_cast<void*>(p))); });
  return image;
}

}  // namespace brevanto::screenshot::x11
