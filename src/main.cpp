// Tevrona 4: a 3D designer for DIY furniture and woodwork.
#include "host/hostMain.h"

int main(int argc, char* argv[]) { return tevro::host_main(argc, argv); }
