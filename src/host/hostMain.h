// The program's entry: builds the application context on a thread of its
// own, assembles the host and runs the event loop.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/AppContext.h"

namespace tevro {

class HostSession;
class MountedApplication;

struct RunOptions {
    // Puts the application layer into the main window before it is shown.
    std::function<std::unique_ptr<MountedApplication>(HostSession&)> mountApplication;
    // Asked once the application object exists: the user-facing reason the
    // window cannot work here (no OpenGL 3.3, say), or an empty text.
    std::function<std::string()> checkPlatform;
};

int host_main(int argc, char* argv[], RunOptions options = {});
int run_app(int argc, char* argv[], RunOptions options = {});

// The stack of the context thread.
constexpr std::size_t CONTEXT_THREAD_STACK_BYTES = 8u * 1024u * 1024u;

AppContext context_thread_main(EmbeddedAssetTable assets);

struct ContextOutcome {
    std::optional<AppContext> context;
    bool threadStarted = false;
    std::exception_ptr failure;  // set when building the context threw
};

// Runs build on a new thread with an 8 MiB stack and waits for it.
ContextOutcome buildContextOnLargeStack(std::function<AppContext()> build);

}  // namespace tevro
