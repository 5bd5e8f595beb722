// Where the application layer begins: the user's key bindings, the command
// line's project file, then the root in the main window.
#pragma once

#include <functional>

namespace tevro {

class HostSession;
struct AppSeams;

// Mounts the application into the session's window; `wire` may fill in the
// seams (the 3D view, the project flows, later panels) before the root is made.
void frontEndMain(HostSession& session, const std::function<void(AppSeams&)>& wire = {});

}  // namespace tevro
