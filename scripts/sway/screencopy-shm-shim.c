/* Preloaded into xdg-desktop-portal-wlr 0.7 of the sway test desktop only.
 *
 * That portal starts a cast only once wlr-screencopy has announced a
 * linux_dmabuf format for the frame, which a compositor rendering in software
 * (pixman, no GPU) never does: every Start fails with "unable to receive a
 * valid format from wlr_screencopy". This library wraps the screencopy frame
 * listener and, after each wl_shm "buffer" event, hands the portal a
 * "linux_dmabuf" event of the same size and format. The compositor offers no
 * dma-buf modifiers, so the portal still gives PipeWire shared-memory buffers.
 *
 * Built by scripts/headless-sway.sh: cc -shared -fPIC -o shim.so THIS -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <string.h>

struct wl_proxy;
const char *wl_proxy_get_class(struct wl_proxy *proxy);

/* Events of zwlr_screencopy_frame_v1 in protocol order: buffer, flags, ready,
 * failed, damage, linux_dmabuf, buffer_done. */
enum { EVENT_BUFFER = 0, EVENT_LINUX_DMABUF = 5, EVENT_COUNT = 7 };
typedef void (*listener_fn)(void);
typedef void (*buffer_event)(void *, void *, uint32_t format, uint32_t width, uint32_t height, uint32_t stride);
typedef void (*dmabuf_event)(void *, void *, uint32_t fourcc, uint32_t width, uint32_t height);

static const listener_fn *portal_listener;
static listener_fn wrapped_listener[EVENT_COUNT];

/* wl_shm formats 0 and 1 are ARGB8888 and XRGB8888; the others are fourcc codes already. */
static uint32_t fourcc_of_shm(uint32_t format)
{
    if (format == 0)
        return 0x34325241u; /* AR24 */
    if (format == 1)
        return 0x34325258u; /* XR24 */
    return format;
}

static void on_buffer(void *data, void *frame, uint32_t format, uint32_t width, uint32_t height, uint32_t stride)
{
    ((buffer_event)portal_listener[EVENT_BUFFER])(data, frame, format, width, height, stride);
    ((dmabuf_event)portal_listener[EVENT_LINUX_DMABUF])(data, frame, fourcc_of_shm(format), width, height);
}

int wl_proxy_add_listener(struct wl_proxy *proxy, listener_fn *listener, void *data)
{
    static int (*next)(struct wl_proxy *, listener_fn *, void *);
    if (!next)
        next = (int (*)(struct wl_proxy *, listener_fn *, void *))dlsym(RTLD_NEXT, "wl_proxy_add_listener");
    if (strcmp(wl_proxy_get_class(proxy), "zwlr_screencopy_frame_v1") != 0)
        return next(proxy, listener, data);
    if (portal_listener != listener) {
        portal_listener = listener;
        memcpy(wrapped_listener, listener, sizeof wrapped_listener);
        wrapped_listener[EVENT_BUFFER] = (listener_fn)on_buffer;
    }
    return next(proxy, wrapped_listener, data);
}
