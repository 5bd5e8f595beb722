// The shell sits on top and may include all of the application.
#include <QWidget>

#include "app/panels/Panel.h"
#include "app/scene/View.h"
#include "core/model/Store.h"
