// Puts the 3D view into the main window for now: the document's stores, the
// preferences, the view, and the project named on the command line.
#pragma once

namespace tevro {

class HostSession;

// For RunOptions::mountApplication.
void mountDesignView(HostSession& session);

}  // namespace tevro
