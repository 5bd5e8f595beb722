// Where the application layer begins: the user's key bindings, the command
// line's project file, then the root in the main window.
#pragma once

#include <functional>
#include <memory>

#include "host/HostSession.h"

namespace tevro {

class InterfaceTheme;
struct AppSeams;
struct AppStores;

// Fills in the seams (the 3D view, the project flows, later panels) before the
// root is made; the stores and the theme are there to hand to them.
using FrontEndWiring = std::function<void(AppSeams&, AppStores&, InterfaceTheme&)>;

// Mounts the application into the session's window; the session keeps what it
// answers until the run ends.
std::unique_ptr<MountedApplication> frontEndMain(HostSession& session,
                                                 const FrontEndWiring& wire = {});

}  // namespace tevro
