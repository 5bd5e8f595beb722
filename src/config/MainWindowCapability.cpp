// The granted command table of the main window.
#include "config/MainWindowCapability.h"

#include <algorithm>

namespace tevro {

// The table is grouped by plugin, and a command counts only under the plugin that lists it. A new
// command must be added here to get a key in MainWindowCapability.
const std::vector<PluginGrants>& grantedPluginCommands() {
    static const std::vector<PluginGrants> GRANTED = {
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
          "framework_version"}},
        {"clipboard-manager", {"read_text", "write_image", "write_text"}},
        {"cli", {"cli_matches"}},
        {"dialog", {"message", "open", "save"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"fs",
         {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
          "read_text_file_lines", "read_text_file_lines_next", "remove", "scope-app-index",
          "scope-app-recursive", "stat", "write", "write_file", "write_text_file"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append",
          "create_default",
          "get",
          "insert",
          "is_checked",
          "is_enabled",
          "items",
          "new",
          "popup",
          "prepend",
          "remove",
          "remove_at",
          "set_accelerator",
          "set_as_app_menu",
          "set_as_help_menu_for_nsapp",
          "set_as_window_menu",
          "set_as_windows_menu_for_nsapp",
          "set_checked",
          "set_enabled",
          "set_icon",
          "set_text",
          "text"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {"process", {"restart"}},
        {"resources", {"close"}},
        {"shell", {"open"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
          "set_visible"}},
        {"updater", {"check", "download", "download_and_install", "install"}},
        {"webview",
         {"get_all_webviews", "internal_toggle_devtools", "set_webview_zoom", "webview_position",
          "webview_size"}},
        {"window-state", {"filename", "restore_state", "save_window_state"}},
        {"window",
         {"available_monitors",
          "close",
          "current_monitor",
          "cursor_position",
          "destroy",
          "get_all_windows",
          "inner_position",
          "inner_size",
          "internal_toggle_maximize",
          "is_always_on_top",
          "is_closable",
          "is_decorated",
          "is_enabled",
          "is_focused",
          "is_fullscreen",
          "is_maximizable",
          "is_maximized",
          "is_minimizable",
          "is_minimized",
          "is_resizable",
          "is_visible",
          "minimize",
          "monitor_from_point",
          "outer_position",
          "outer_size",
          "primary_monitor",
          "scale_factor",
          "set_size",
          "set_title",
          "start_dragging",
          "theme",
          "title",
          "toggle_maximize"}},
    };
    // The static table is built on the first call and lives until the program ends, so callers may
    // keep the reference.
    return GRANTED;
}

// Grants the commands to local callers in the window labelled "main". That label must agree with
// the default label in MainWindowConfig, or allows() would refuse the program's own window.
MainWindowCapability::MainWindowCapability() : _grant{CommandOrigin::Local, {"main"}} {
    for (const auto& plugin : grantedPluginCommands()) {
        for (const char* command : plugin.commands) {
            // Flattens the table into one key per command, such as "plugin:fs|read_file". The
            // plugin name keeps equal command names apart: "remove" exists as both
            // "plugin:fs|remove" and "plugin:menu|remove".
            _keys.insert(std::string("plugin:") + plugin.plugin + "|" + command);
        }
    }
}

// Key, origin and window label must all fit; one mismatch is enough to refuse. The key is expected
// in the full form built by the constructor, not as a bare command name.
bool MainWindowCapability::allows(const std::string& key, const std::string& windowLabel,
                                  CommandOrigin origin) const {
    // Origin is compared for equality with the single granted one, so a call of another origin is
    // refused even for a listed command in the right window.
    if (!contains(key) || origin != _grant.context)
        return false;
    // Labels are compared exactly, without patterns or case folding: "main" is found, while "Main"
    // or "main-2" isn't.
    return std::find(_grant.windows.begin(), _grant.windows.end(), windowLabel) !=
           _grant.windows.end();
}

}  // namespace tevro
