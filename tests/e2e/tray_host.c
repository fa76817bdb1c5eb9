/*
 * A stand-in for the desktop's tray host and notification server, for the end-to-end runs.
 *
 *   tray_host serve [--notifications FILE]
 *       Owns org.kde.StatusNotifierWatcher (items register with it as they would with a panel)
 *       and org.freedesktop.Notifications (each Notify call is appended to FILE as one JSON
 *       line). Runs until killed. Prints "ready" once both names are owned.
 *
 *   tray_host items                      the registered items, "<bus name><object path>" a line
 *   tray_host wait-item [SECONDS]        waits for an item to register; prints it
 *   tray_host props                      the first item's properties, "<name>=<value>" a line
 *   tray_host menu                       the first item's menu, "<id>\t<label>\t<enabled>" a line
 *   tray_host tree                       the whole menu, one entry a line, two blanks of indent
 *                                        per level: "<label>\t<kind>\t<enabled>" where kind is
 *                                        item, item+icon, submenu, separator, check-on, check-off
 *   tray_host click LABEL                chooses the menu item with this label (at any depth), as
 *                                        a host does
 *   tray_host open-menu                  opens the menu as a host does on a click (AboutToShow
 *                                        on the root, then its "opened" event)
 *   tray_host close-menu                 the root's "closed" event
 *   tray_host activate | secondary-activate
 *                                        calls Activate / SecondaryActivate (x=0, y=0)
 *
 * The client commands use the first registered item, or with TRAY_HOST_ITEM set the first whose
 * address contains that text. They exit 0 on success, 1 on failure (with a message on stderr),
 * 2 on a bad command line. Only GIO is used.
 */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WATCHER_NAME "org.kde.StatusNotifierWatcher"
#define WATCHER_PATH "/StatusNotifierWatcher"
#define ITEM_INTERFACE "org.kde.StatusNotifierItem"
#define MENU_INTERFACE "com.canonical.dbusmenu"
#define NOTIFY_NAME "org.freedesktop.Notifications"
#define NOTIFY_PATH "/org/freedesktop/Notifications"
/* Upper limit, in milliseconds, on each client call to the bus. A peer that hangs makes a command
   fail after five seconds instead of blocking the test run. */
#define CALL_TIMEOUT_MS 5000

/* ---- serve ------------------------------------------------------------------------------ */

static const char watcher_xml[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

/* GDBus checks incoming calls against this description before a handler runs, so the handlers
   unpack their arguments without checking types. The format strings in notify_method and
   record_notification must therefore stay in step with the argument lists here. */
static const char notify_xml[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

/* One registered tray item. The array `items` owns it and releases it through item_free, so taking
   an entry out of the array also ends its name watch. */
typedef struct {
  char* address; /* "<bus name><object path>" */
  /* Kept apart from the address because on_item_vanished is told only the bus name, and several
     items may share one. */
  char* bus_name;
  guint watch;
} Item;

/* State of the serve mode, set up in serve() and then touched from callbacks on its main loop. The
   client commands run in a separate process and see it only over the bus. */
static GPtrArray* items;
static GDBusConnection* serve_connection;
static const char* notifications_file;
/* Starts at 1 because the notification protocol reserves 0 for "no notification". */
static guint32 next_notification_id = 1;
static int names_owned;

static void item_free(gpointer data) {
  Item* item = data;
  if (item->watch != 0)
    g_bus_unwatch_name(item->watch);
  g_free(item->address);
  g_free(item->bus_name);
  g_free(item);
}

static void emit_watcher_signal(const char* name, const char* address) {
  g_dbus_connection_emit_signal(serve_connection, NULL, WATCHER_PATH, WATCHER_NAME, name,
                                g_variant_new("(s)", address), NULL);
}

/* Runs when a watched bus name has no owner, which is how an item that exits or crashes leaves the
   list. It drops every item under that name, not just one. */
static void on_item_vanished(GDBusConnection* connection, const char* name, gpointer data) {
  (void)connection;
  (void)data;
  /* Walks backwards because removing an entry shifts the later ones down; going forwards would
     skip the neighbour of each removed item. */
  for (guint i = items->len; i > 0; --i) {
    Item* item = g_ptr_array_index(items, i - 1);
    if (g_strcmp0(item->bus_name, name) == 0) {
      /* The signal must go out before the removal, since removing the entry frees the address it
         carries. */
      emit_watcher_signal("StatusNotifierItemUnregistered", item->address);
      g_ptr_array_remove_index(items, i - 1);
    }
  }
}

/* Builds the item's address from whichever form the caller used. From sender ":1.42", the service
   "/a/b" becomes ":1.42/a/b", while the service "org.x.Tray" becomes
   "org.x.Tray/StatusNotifierItem". */
static void register_item(const char* sender, const char* service) {
  char* bus_name;
  char* path;
  if (service[0] == '/') { /* an object path on the caller's connection */
    bus_name = g_strdup(sender);
    path = g_strdup(service);
  } else { /* a bus name, with the protocol's default path */
    bus_name = g_strdup(service);
    path = g_strdup("/StatusNotifierItem");
  }
  char* address = g_strconcat(bus_name, path, NULL);
  g_free(path);
  /* Registering the same address again is silently accepted: no second entry, no second watch and
     no second signal. The strings are freed here because no Item has taken them over. */
  for (guint i = 0; i < items->len; ++i) {
    Item* known = g_ptr_array_index(items, i);
    if (strcmp(known->address, address) == 0) {
      g_free(address);
      g_free(bus_name);
      return;
    }
  }
  Item* item = g_new0(Item, 1);
  /* The item takes ownership of both strings from here on; item_free releases them. */
  item->address = address;
  item->bus_name = bus_name;
  /* If the name has no owner even now, GIO reports it as vanished too, so an item registered under
     a dead name is removed again once the main loop runs. */
  item->watch =
      g_bus_watch_name_on_connection(serve_connection, bus_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     NULL, on_item_vanished, NULL, NULL);
  /* The entry is in the list before the signal is emitted, so a listener that reacts by reading
     RegisteredStatusNotifierItems finds it there. */
  g_ptr_array_add(items, item);
  emit_watcher_signal("StatusNotifierItemRegistered", address);
}

static void watcher_method(GDBusConnection* connection, const char* sender, const char* path,
                           const char* interface, const char* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
  (void)connection;
  (void)path;
  (void)interface;
  (void)data;
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const char* service = NULL;
    /* "&s" borrows the string from `parameters` instead of copying it; register_item makes its own
       copies of what it keeps. */
    g_variant_get(parameters, "(&s)", &service);
    register_item(sender, service);
  }
  /* A NULL value sends an empty reply, which fits both methods of this interface. Registering a
     host needs no bookkeeping, as the host property is constantly true. */
  g_dbus_method_invocation_return_value(invocation, NULL);
}

static GVariant* watcher_property(GDBusConnection* connection, const char* sender, const char* path,
                                  const char* interface, const char* property, GError** error,
                                  gpointer data) {
  (void)connection;
  (void)sender;
  (void)path;
  (void)interface;
  (void)error;
  (void)data;
  /* The list is built afresh from `items` on each read, so it reflects registrations and
     departures up to that moment. */
  if (strcmp(property, "RegisteredStatusNotifierItems") == 0) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (guint i = 0; i < items->len; ++i) {
      Item* item = g_ptr_array_index(items, i);
      g_variant_builder_add(&builder, "s", item->address);
    }
    return g_variant_builder_end(&builder);
  }
  if (strcmp(property, "IsStatusNotifierHostRegistered") == 0)
    return g_variant_new_boolean(TRUE);
  /* Only ProtocolVersion is left here, because GDBus turns away properties that the XML does not
     declare. */
  return g_variant_new_int32(0);
}

/* Appends `text` to `out` as a JSON string. */
static void append_json_string(GString* out, const char* text) {
  g_string_append_c(out, '"');
  for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') {
      g_string_append_c(out, '\\');
      g_string_append_c(out, (char)*c);
    } else if (*c < 0x20) {
      g_string_append_printf(out, "\\u%04x", *c);
    } else {
      g_string_append_c(out, (char)*c);
    }
  }
  g_string_append_c(out, '"');
}

/* Formats one Notify call as a JSON object and appends it to the file, if one was given. The
   replaced id, the actions and the timeout are unpacked because the signature demands it, but they
   are not recorded. */
static void record_notification(GVariant* parameters, guint32 id) {
  const char *app_name, *icon, *summary, *body;
  guint32 replaces;
  GVariant *actions, *hints;
  gint32 timeout;
  /* The "&s" strings point into `parameters` and must not be freed. The "@" values are new
     references, which is why actions and hints are released at the end. */
  g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app_name, &replaces, &icon, &summary, &body,
                &actions, &hints, &timeout);
  GString* line = g_string_new("{\"id\":");
  g_string_append_printf(line, "%u,\"app_name\":", id);
  append_json_string(line, app_name);
  g_string_append(line, ",\"summary\":");
  append_json_string(line, summary);
  g_string_append(line, ",\"body\":");
  append_json_string(line, body);
  g_string_append(line, ",\"icon\":");
  append_json_string(line, icon);
  g_string_append(line, ",\"hints\":{");
  GVariantIter iter;
  const char* key;
  GVariant* value;
  gboolean first = TRUE;
  g_variant_iter_init(&iter, hints);
  /* Each step hands over a new reference to `value`, released at the bottom of the loop, while
     `key` is only borrowed from the dictionary. */
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    if (!first)
      g_string_append_c(line, ',');
    first = FALSE;
    append_json_string(line, key);
    g_string_append_c(line, ':');
    /* Hint values are always written as JSON strings, whatever their type: a string as it is,
       anything else in GVariant text form. A boolean hint thus appears as "true" in quotes, not as
       a bare true. */
    char* printed = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                        ? g_strdup(g_variant_get_string(value, NULL))
                        : g_variant_print(value, FALSE);
    append_json_string(line, printed);
    g_free(printed);
    g_variant_unref(value);
  }
  g_string_append(line, "}}\n");
  if (notifications_file != NULL) {
    /* Opened and closed for each record, so a finished line is handed to the system at once and a
       test can read the file while the server runs. Append mode keeps earlier records. */
    FILE* file = fopen(notifications_file, "a");
    if (file != NULL) {
      fputs(line->str, file);
      fclose(file);
    }
  }
  g_string_free(line, TRUE);
  g_variant_unref(actions);
  g_variant_unref(hints);
}

static void notify_method(GDBusConnection* connection, const char* sender, const char* path,
                          const char* interface, const char* method, GVariant* parameters,
                          GDBusMethodInvocation* invocation, gpointer data) {
  (void)connection;
  (void)sender;
  (void)path;
  (void)interface;
  (void)data;
  /* Every branch must answer the invocation exactly once, or the caller waits until its own
     timeout. */
  if (strcmp(method, "GetCapabilities") == 0) {
    const char* capabilities[] = {"body", "icon-static", "sound", NULL};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", (char**)capabilities));
  } else if (strcmp(method, "Notify") == 0) {
    const guint32 id = next_notification_id++;
    /* Recorded before the reply is sent, so a client that has its answer can count on the attempt
       to write the line being over. */
    record_notification(parameters, id);
    /* Each call gets a new id, even one that asks to replace an earlier notification, so every
       Notify shows up as its own numbered record. */
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (strcmp(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "tarnwick-e2e", "tarnwick", "1", "1.2"));
  } else {
    /* CloseNotification ends up here and gets an empty reply; no NotificationClosed signal is
       emitted for it. */
    g_dbus_method_invocation_return_value(invocation, NULL);
  }
}

static void on_name_acquired(GDBusConnection* connection, const char* name, gpointer data) {
  (void)connection;
  (void)name;
  (void)data;
  /* Called once for each name, in either order, so the count reaches 2 when both are held. The
     flush matters because stdout is usually fully buffered on a pipe, and a script waiting for the
     line would not see it. */
  if (++names_owned == 2) {
    printf("ready\n");
    fflush(stdout);
  }
}

/* GIO calls this both when a name cannot be had at the start and when it is taken away later.
   Either way the process ends, as a server holding only one of the names would give misleading
   test results. */
static void on_name_lost(GDBusConnection* connection, const char* name, gpointer data) {
  (void)connection;
  (void)data;
  fprintf(stderr, "tray_host: lost or could not own %s\n", name);
  exit(1);
}

static int serve(void) {
  GError* error = NULL;
  serve_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (serve_connection == NULL) {
    fprintf(stderr, "tray_host: no session bus: %s\n", error->message);
    return 1;
  }
  items = g_ptr_array_new_with_free_func(item_free);

  /* The watcher needs a property getter; the notification interface declares no properties, so its
     slot is NULL. Neither interface has writable properties, hence no setters. */
  static const GDBusInterfaceVTable watcher_vtable = {watcher_method, watcher_property, NULL, {0}};
  static const GDBusInterfaceVTable notify_vtable = {notify_method, NULL, NULL, {0}};
  GDBusNodeInfo* watcher = g_dbus_node_info_new_for_xml(watcher_xml, NULL);
  GDBusNodeInfo* notify = g_dbus_node_info_new_for_xml(notify_xml, NULL);
  /* Both objects are registered before the names are requested. In the other order a client that
     spots a name could call it before there is an object to answer. */
  g_dbus_connection_register_object(serve_connection, WATCHER_PATH, watcher->interfaces[0],
                                    &watcher_vtable, NULL, NULL, NULL);
  g_dbus_connection_register_object(serve_connection, NOTIFY_PATH, notify->interfaces[0],
                                    &notify_vtable, NULL, NULL, NULL);
  g_bus_own_name_on_connection(serve_connection, WATCHER_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
                               on_name_acquired, on_name_lost, NULL, NULL);
  g_bus_own_name_on_connection(serve_connection, NOTIFY_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
                               on_name_acquired, on_name_lost, NULL, NULL);
  /* The name, method and watch callbacks are dispatched from this loop, so nothing above has been
     answered or announced until it runs. */
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}

/* ---- client commands -------------------------------------------------------------------- */

static GDBusConnection* client;

/* Makes one blocking call and returns the reply, which the caller must unref. On failure it prints
   the message itself and returns NULL, so callers need only pass on a failing status. A NULL
   reply_type accepts a reply of any type. */
static GVariant* call(const char* bus_name, const char* path, const char* interface,
                      const char* method, GVariant* parameters, const char* reply_type) {
  GError* error = NULL;
  GVariant* reply =
      g_dbus_connection_call_sync(client, bus_name, path, interface, method, parameters,
                                  reply_type != NULL ? G_VARIANT_TYPE(reply_type) : NULL,
                                  G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, NULL, &error);
  if (reply == NULL) {
    fprintf(stderr, "tray_host: %s.%s: %s\n", interface, method, error->message);
    g_error_free(error);
  }
  return reply;
}

/* Reads one property through the standard Properties interface. The result is the value without
   its variant wrapper, as a reference the caller owns, or NULL after a failed call. */
static GVariant* get_property(const char* bus_name, const char* path, const char* interface,
                              const char* name) {
  GVariant* reply = call(bus_name, path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", interface, name), "(v)");
  if (reply == NULL)
    return NULL;
  GVariant* value = NULL;
  /* Unpacking "v" takes a reference of its own, so the value outlives the reply released on the
     next line. */
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

/* The registered item addresses; NULL when the watcher cannot be asked. */
static char** registered_items(void) {
  GVariant* value =
      get_property(WATCHER_NAME, WATCHER_PATH, WATCHER_NAME, "RegisteredStatusNotifierItems");
  if (value == NULL)
    return NULL;
  /* A deep copy, so the strings stay valid once the value is released. An empty list gives an
     array holding just the terminator, which callers can tell from the NULL of a failed query. */
  char** addresses = g_variant_dup_strv(value, NULL);
  g_variant_unref(value);
  return addresses;
}

/* Splits the first item's address into bus name and object path. */
static int first_item(char** bus_name, char** path) {
  char** addresses = registered_items();
  const char* wanted = g_getenv("TRAY_HOST_ITEM");
  const char* address = NULL;
  /* Stops at the first match. The NULL test covers a failed query, which then ends in the same
     message as an empty list or a filter that matches nothing. */
  for (char** each = addresses; each != NULL && *each != NULL && address == NULL; ++each) {
    if (wanted == NULL || strstr(*each, wanted) != NULL)
      address = *each;
  }
  if (address == NULL) {
    fprintf(stderr, "tray_host: no item is registered\n");
    g_strfreev(addresses);
    return 0;
  }
  /* A bus name cannot contain a slash, so the first one starts the object path. In
     ":1.42/StatusNotifierItem" it is at offset 5, giving ":1.42" and "/StatusNotifierItem". An
     address with no slash gets the default path. */
  const char* slash = strchr(address, '/');
  if (slash == NULL) {
    *bus_name = g_strdup(address);
    *path = g_strdup("/StatusNotifierItem");
  } else {
    *bus_name = g_strndup(address, (gsize)(slash - address));
    *path = g_strdup(slash);
  }
  /* `address` points into this array, so it may be freed only after both parts have been copied. */
  g_strfreev(addresses);
  return 1;
}

/* The object path of the first item's menu. */
static int first_menu(char** bus_name, char** menu_path) {
  char* item_path = NULL;
  if (!first_item(bus_name, &item_path))
    return 0;
  /* The menu is a separate object on the item's own connection, which is why the bus name is kept
     and only the path changes. */
  GVariant* menu = get_property(*bus_name, item_path, ITEM_INTERFACE, "Menu");
  g_free(item_path);
  if (menu == NULL)
    return 0;
  *menu_path = g_strdup(g_variant_get_string(menu, NULL));
  g_variant_unref(menu);
  return 1;
}

/* An empty list is a success that prints nothing; only a failed query gives status 1. */
static int command_items(void) {
  char** addresses = registered_items();
  if (addresses == NULL)
    return 1;
  for (char** address = addresses; *address != NULL; ++address)
    printf("%s\n", *address);
  g_strfreev(addresses);
  return 0;
}

static int command_wait_item(double seconds) {
  /* The monotonic clock is used so that a change of the system time cannot shorten or stretch the
     wait. */
  const gint64 deadline = g_get_monotonic_time() + (gint64)(seconds * G_USEC_PER_SEC);
  /* The check comes before the time test, so even a wait of 0 seconds looks once. A failed query
     counts as "not yet", which lets this command start before the watcher is up. */
  do {
    char** addresses = registered_items();
    if (addresses != NULL && addresses[0] != NULL) {
      printf("%s\n", addresses[0]);
      g_strfreev(addresses);
      return 0;
    }
    g_strfreev(addresses);
    /* Polls about ten times a second. The deadline is tested only between attempts, so a slow call
       can carry the wait past it. */
    g_usleep(100 * 1000);
  } while (g_get_monotonic_time() < deadline);
  fprintf(stderr, "tray_host: no item registered within %.0f s\n", seconds);
  return 1;
}

static int command_props(void) {
  static const char* names[] = {"Id",       "Category",      "Status", "Title",
                                "IconName", "IconThemePath", "Menu",   NULL};
  char* bus_name = NULL;
  char* path = NULL;
  if (!first_item(&bus_name, &path))
    return 1;
  for (const char** name = names; *name != NULL; ++name) {
    GVariant* value = get_property(bus_name, path, ITEM_INTERFACE, *name);
    /* An item need not offer all of these properties. One that cannot be read leaves a message on
       stderr and is left out of the output, and the command still succeeds. */
    if (value == NULL)
      continue;
    /* Strings and object paths are printed bare; g_variant_print would put quotes around them.
       Other types use the GVariant text form. */
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
      printf("%s=%s\n", *name, g_variant_get_string(value, NULL));
    } else {
      char* printed = g_variant_print(value, FALSE);
      printf("%s=%s\n", *name, printed);
      g_free(printed);
    }
    g_variant_unref(value);
  }
  g_free(bus_name);
  g_free(path);
  return 0;
}

/* The menu's entries, from GetLayout: calls `visit` for each, depth first; with `all` the
 * entries of submenus too (depth 1 and more), otherwise the top level only. */
typedef void (*EntryVisitor)(gint32 id, const char* label, gboolean enabled, int depth,
                             GVariant* properties, gpointer data);

static void visit_entries(GVariant* node, int depth, gboolean all, EntryVisitor visit,
                          gpointer data) {
  /* A layout node has the type (ia{sv}av): its id, its properties and its children. The node
     passed in is not itself visited, so for the root the top-level entries get depth 0 and those
     of a submenu depth 1. */
  GVariant* children = g_variant_get_child_value(node, 2);
  const gsize count = g_variant_n_children(children);
  for (gsize i = 0; i < count; ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    /* The children array holds variants, so each child must be unwrapped before its fields can be
       read. */
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    g_variant_get_child(child, 0, "i", &id);
    GVariant* properties = g_variant_get_child_value(child, 1);
    /* These are the protocol's defaults, and menus commonly leave out properties that have them. A
       failed lookup leaves the variable as it is, so an entry without "enabled" counts as enabled. */
    const char* label = "";
    gboolean enabled = TRUE;
    gboolean visible = TRUE;
    g_variant_lookup(properties, "label", "&s", &label);
    g_variant_lookup(properties, "enabled", "b", &enabled);
    g_variant_lookup(properties, "visible", "b", &visible);
    /* A hidden entry hides everything beneath it: neither it nor its submenu reaches the visitor,
       so it can be neither printed nor clicked. */
    if (visible) {
      /* `label` and `properties` are valid only during this call; a visitor that wants to keep
         text has to copy it. */
      visit(id, label, enabled, depth, properties, data);
      if (all)
        visit_entries(child, depth + 1, all, visit, data);
    }
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
}

/* Fetches the layout of the first item's menu and walks it. Returns 1 on success, even for an
   empty menu, and 0 on failure. If bus_name_out is given, path_out must be too, and the caller
   then owns both strings; on failure neither is set. */
static int visit_menu(gboolean all, EntryVisitor visit, gpointer data, char** bus_name_out,
                      char** path_out) {
  char* bus_name = NULL;
  char* menu_path = NULL;
  if (!first_menu(&bus_name, &menu_path))
    return 0;
  const char* no_names[] = {NULL};
  /* Asks for the layout below id 0, the root. A depth of -1 means all levels and 1 only the direct
     children; the empty name list asks for all properties. */
  GVariant* layout =
      call(bus_name, menu_path, MENU_INTERFACE, "GetLayout",
           g_variant_new("(ii^as)", 0, all ? -1 : 1, (char**)no_names), "(u(ia{sv}av))");
  if (layout == NULL) {
    g_free(bus_name);
    g_free(menu_path);
    return 0;
  }
  /* Child 0 of the reply is the layout's revision number, which is not needed here; child 1 is the
     root node. */
  GVariant* root = g_variant_get_child_value(layout, 1);
  visit_entries(root, 0, all, visit, data);
  g_variant_unref(root);
  g_variant_unref(layout);
  if (bus_name_out != NULL) {
    *bus_name_out = bus_name;
    *path_out = menu_path;
  } else {
    g_free(bus_name);
    g_free(menu_path);
  }
  return 1;
}

/* An entry without a "type" is an ordinary one, so the empty default makes the comparison fail as
   it should. */
static gboolean is_separator(GVariant* properties) {
  const char* type = "";
  g_variant_lookup(properties, "type", "&s", &type);
  return strcmp(type, "separator") == 0;
}

static void print_tree_entry(gint32 id, const char* label, gboolean enabled, int depth,
                             GVariant* properties, gpointer data) {
  (void)id;
  (void)data;
  const char* display = "";
  const char* toggle = "";
  gint32 state = 0;
  g_variant_lookup(properties, "children-display", "&s", &display);
  g_variant_lookup(properties, "toggle-type", "&s", &toggle);
  g_variant_lookup(properties, "toggle-state", "i", &state);
  /* Unlike the borrowed strings above, this is a reference of its own and has to be released. Only
     its presence matters, not its content. */
  GVariant* icon = g_variant_lookup_value(properties, "icon-data", NULL);
  const char* kind = "item";
  /* The order decides which kind wins when several apply: a submenu that also has an icon prints
     as "submenu", and a checkmark entry with an icon as "check-on" or "check-off". */
  if (is_separator(properties)) {
    kind = "separator";
  } else if (strcmp(display, "submenu") == 0) {
    kind = "submenu";
  } else if (strcmp(toggle, "checkmark") == 0) {
    /* Only state 1 counts as on; 0, a missing state and the protocol's indeterminate values all
       print as "check-off". */
    kind = state == 1 ? "check-on" : "check-off";
  } else if (icon != NULL) {
    kind = "item+icon";
  }
  if (icon != NULL)
    g_variant_unref(icon);
  /* "%*s" pads an empty string to the given width, so depth 2 yields four blanks and depth 0 none. */
  printf("%*s%s\t%s\t%s\n", depth * 2, "", label, kind, enabled ? "enabled" : "disabled");
}

static void print_entry(gint32 id, const char* label, gboolean enabled, int depth,
                        GVariant* properties, gpointer data) {
  (void)depth;
  (void)data;
  if (is_separator(properties))
    return;
  printf("%d\t%s\t%s\n", id, label, enabled ? "enabled" : "disabled");
}

/* Passed through visit_entries as its `data`: the label to look for, and the id found. The id
   starts at -1, which stands for "nothing found yet". */
typedef struct {
  const char* label;
  gint32 id;
} Search;

static void find_entry(gint32 id, const char* label, gboolean enabled, int depth,
                       GVariant* properties, gpointer data) {
  (void)enabled;
  (void)depth;
  (void)properties;
  Search* search = data;
  /* The walk cannot be stopped early, so the test on the id makes the first match in depth-first
     order win over later entries with the same label. The comparison is exact, so any mnemonic
     underscore in the label must be given as well. */
  if (search->id < 0 && strcmp(label, search->label) == 0)
    search->id = id;
}

/* Returns an exit status, 0 for success, unlike visit_menu and first_menu, which return 1 for
   success. */
static int send_menu_event(const char* bus_name, const char* menu_path, gint32 id,
                           const char* event) {
  /* The arguments are the entry's id, the event name, event data and a timestamp. The data slot
     must hold some variant, so an integer 0 fills it. */
  GVariant* reply = call(bus_name, menu_path, MENU_INTERFACE, "Event",
                         g_variant_new("(isvu)", id, event, g_variant_new_int32(0), 0u), NULL);
  if (reply == NULL)
    return 1;
  g_variant_unref(reply);
  return 0;
}

static int command_menu(void) {
  return visit_menu(FALSE, print_entry, NULL, NULL, NULL) ? 0 : 1;
}

static int command_tree(void) {
  return visit_menu(TRUE, print_tree_entry, NULL, NULL, NULL) ? 0 : 1;
}

static int command_click(const char* label) {
  Search search = {label, -1};
  char* bus_name = NULL;
  char* menu_path = NULL;
  /* The bus name and path come back from the walk, so the event goes to the same menu the id was
     read from. Looking the item up again could pick another one if the list had changed. */
  if (!visit_menu(TRUE, find_entry, &search, &bus_name, &menu_path))
    return 1;
  int status = 1;
  if (search.id < 0) {
    fprintf(stderr, "tray_host: no menu item is labelled \"%s\"\n", label);
  } else {
    status = send_menu_event(bus_name, menu_path, search.id, "clicked");
  }
  g_free(bus_name);
  g_free(menu_path);
  return status;
}

static int command_open_menu(gboolean open) {
  char* bus_name = NULL;
  char* menu_path = NULL;
  if (!first_menu(&bus_name, &menu_path))
    return 1;
  int status = 0;
  if (open) {
    /* A host announces the menu first so that the application can bring it up to date. The boolean
       reply, whether the layout needs fetching again, is dropped because nothing is displayed
       here. */
    GVariant* reply =
        call(bus_name, menu_path, MENU_INTERFACE, "AboutToShow", g_variant_new("(i)", 0), "(b)");
    if (reply == NULL) {
      status = 1;
    } else {
      g_variant_unref(reply);
    }
  }
  /* "opened" is sent only if AboutToShow succeeded. Closing skips that step and goes straight to
     the event, addressed to the root, id 0. */
  if (status == 0)
    status = send_menu_event(bus_name, menu_path, 0, open ? "opened" : "closed");
  g_free(bus_name);
  g_free(menu_path);
  return status;
}

static int command_activate(const char* method) {
  char* bus_name = NULL;
  char* path = NULL;
  if (!first_item(&bus_name, &path))
    return 1;
  /* The two integers are the screen position of the click, given as 0, 0. */
  GVariant* reply = call(bus_name, path, ITEM_INTERFACE, method, g_variant_new("(ii)", 0, 0), NULL);
  g_free(bus_name);
  g_free(path);
  if (reply == NULL)
    return 1;
  g_variant_unref(reply);
  return 0;
}

static int usage(void) {
  fprintf(stderr,
          "usage: tray_host serve [--notifications FILE] | items | wait-item [SECONDS] | props |"
          " menu | tree | click LABEL | open-menu | close-menu | activate | secondary-activate\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2)
    return usage();
  const char* command = argv[1];
  /* Handled before the client connection is made, since serve() opens the bus connection it needs
     itself. */
  if (strcmp(command, "serve") == 0) {
    if (argc == 4 && strcmp(argv[2], "--notifications") == 0) {
      notifications_file = argv[3];
    } else if (argc != 2) {
      return usage();
    }
    return serve();
  }

  GError* error = NULL;
  client = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (client == NULL) {
    fprintf(stderr, "tray_host: no session bus: %s\n", error->message);
    return 1;
  }
  if (strcmp(command, "items") == 0 && argc == 2)
    return command_items();
  /* Without a number the wait is 10 seconds. g_ascii_strtod reads "2.5" the same way in every
     locale; text that is not a number gives 0, which means a single check. */
  if (strcmp(command, "wait-item") == 0 && argc <= 3) {
    return command_wait_item(argc == 3 ? g_ascii_strtod(argv[2], NULL) : 10.0);
  }
  if (strcmp(command, "props") == 0 && argc == 2)
    return command_props();
  if (strcmp(command, "menu") == 0 && argc == 2)
    return command_menu();
  if (strcmp(command, "tree") == 0 && argc == 2)
    return command_tree();
  if (strcmp(command, "click") == 0 && argc == 3)
    return command_click(argv[2]);
  if (strcmp(command, "open-menu") == 0 && argc == 2)
    return command_open_menu(TRUE);
  if (strcmp(command, "close-menu") == 0 && argc == 2)
    return command_open_menu(FALSE);
  if (strcmp(command, "activate") == 0 && argc == 2)
    return command_activate("Activate");
  if (strcmp(command, "secondary-activate") == 0 && argc == 2) {
    return command_activate("SecondaryActivate");
  }
  /* Reached by an unknown command and also by a known one with the wrong number of arguments, as
     each test above checks both. */
  return usage();
}
