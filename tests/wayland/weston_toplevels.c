/* A Weston module for the Wayland test: what a window manager shows and does, through Weston's debug
 * streams (weston --debug --modules=THIS.so; weston-debug NAME subscribes to one):
 *   toplevels        one line per mapped toplevel, "TITLE X Y WIDTH HEIGHT": its position on the output
 *                    and its surface's size
 *   close-toplevels  sends every toplevel the xdg_toplevel close a title bar's close button sends, and
 *                    names each one it closed
 * The headless backend has no seat, so there is no other way to ask a client to close. */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <libweston/weston-log.h>

#include <stdbool.h>
#include <stddef.h>

static void each_toplevel(struct weston_compositor* compositor, struct weston_log_subscription* sub, bool close) {
  struct weston_view* view;
  wl_list_for_each(view, &compositor->view_list, link) {
    if (!weston_surface_is_desktop_surface(view->surface)) continue;
    struct weston_desktop_surface* toplevel = weston_surface_get_desktop_surface(view->surface);
    const char* title = weston_desktop_surface_get_title(toplevel);
    if (!title) title = "";
    if (close) {
      weston_log_subscription_printf(sub, "closed %s\n", title);
      weston_desktop_surface_close(toplevel);
    } else {
      weston_log_subscription_printf(sub, "%s %d %d %d %d\n", title, (int)view->geometry.x, (int)view->geometry.y,
                                     view->surface->width, view->surface->height);
    }
  }
  weston_log_subscription_complete(sub);
}

static void list_toplevels(struct weston_log_subscription* sub, void* compositor) {
  each_toplevel(compositor, sub, false);
}

static void close_toplevels(struct weston_log_subscription* sub, void* compositor) {
  each_toplevel(compositor, sub, true);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  if (!weston_compositor_add_log_scope(compositor, "toplevels", "the mapped toplevels: TITLE X Y WIDTH HEIGHT\n",
                                       list_toplevels, NULL, compositor) ||
      !weston_compositor_add_log_scope(compositor, "close-toplevels", "sends every toplevel a close\n", close_toplevels,
                                       NULL, compositor))
    return -1;
  return 0;
}
