/* The engine's floor: a window with a WebKitGTK web view on one address, and nothing else.
 * Given more addresses after the first, each SIGUSR1 loads the next of those in turn, so that a
 * benchmark can have the bare engine load the same pages as the application opens; the engine
 * keeps its defaults. With --sandbox first, its web processes run in the engine's sandbox, as
 * the application's do, so that the two compare like with like. Each finished load is written to
 * the output with the wall clock's time, for the time to the engine's first load. */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

typedef struct {
    WebKitWebView* view;
    char** addresses;
    int count;
    int next;
} Cycle;

static gboolean loadNext(gpointer data)
{
    Cycle* cycle = data;
    webkit_web_view_load_uri(cycle->view, cycle->addresses[cycle->next]);
    cycle->next = (cycle->next + 1) % cycle->count;
    return G_SOURCE_CONTINUE;
}

static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    (void)data;
    if (event != WEBKIT_LOAD_FINISHED) return;
    printf("reference-webview: load finished %" G_GINT64_FORMAT " %s\n", g_get_real_time() / 1000,
           webkit_web_view_get_uri(view));
    fflush(stdout);
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const gboolean sandboxed = argc > 1 && strcmp(argv[1], "--sandbox") == 0;
    if (sandboxed) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc < 2) {
        g_printerr("usage: reference-webview [--sandbox] URL [URL-LOADED-ON-SIGUSR1...]\n");
        return 2;
    }
    if (sandboxed) webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1240, 840);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* view = webkit_web_view_new();
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    Cycle cycle = {WEBKIT_WEB_VIEW(view), argv + 2, argc - 2, 0};
    if (argc > 2) g_unix_signal_add(SIGUSR1, loadNext, &cycle);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
