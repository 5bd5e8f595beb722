// The core includes no Qt.
#pragma once

#include <QString>
