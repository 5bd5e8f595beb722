# Precompiled headers: the heavy headers nearly every source includes (the JSON
# library, the standard containers, Qt Widgets, GoogleTest) are parsed once per
# target, or once per family of test programs, instead of once per source.
set(TEVRO_PCH_STD <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <utility> <variant> <vector>)
set(TEVRO_PCH_QT <QApplication> <QEvent> <QHBoxLayout> <QLabel> <QObject> <QPainter> <QPointer>
  <QString> <QVBoxLayout> <QVector3D> <QWidget>)

function(tevro_precompile_core target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> ${TEVRO_PCH_STD})
endfunction()

function(tevro_precompile_qt target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> ${TEVRO_PCH_STD} ${TEVRO_PCH_QT})
endfunction()

# Test programs reuse the header of their support library: one parse for all.
function(tevro_precompile_tests holder qt)
  if(qt)
    target_precompile_headers(${holder} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>
      ${TEVRO_PCH_STD} ${TEVRO_PCH_QT})
  else()
    target_precompile_headers(${holder} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> ${TEVRO_PCH_STD})
  endif()
endfunction()
