// The program's entry: builds the application object and runs the event loop.
#pragma once

namespace tevro {

int host_main(int argc, char* argv[]);

}  // namespace tevro
