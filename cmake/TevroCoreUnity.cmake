# Core sources compiled eight to a unit: the JSON library and the records are
# parsed and instantiated once per unit instead of once per source. The main
# build and the fuzz build batch them alike.

# Compiled on their own (paths under src/core): the solid module (the one source
# that includes CGAL) and its two users in geometry, so that a unit pulled in for
# other code never brings the solids along; the users of the generated
# standard-set table, so that the importers link without it; and sources whose
# file-local helpers share a name with another's.
set(TEVRO_CORE_SOLO_SOURCES
  geometry/Solid.cpp geometry/solidBooleans.cpp geometry/dropTest.cpp
  base/prefs/LeftPanelStore.cpp base/prefs/PrintOptionsStore.cpp
  records/evaluateExpression.cpp records/units.cpp
  geometry/aabbContainer.cpp geometry/annotationMeshes.cpp geometry/cutListDrawing.cpp
  geometry/dimensionGeometry.cpp geometry/facePlacement.cpp geometry/featureEdges.cpp
  geometry/woodTextures.cpp
  cutlist/legacyBaseOverrides.cpp project/importLegacyProjectXml.cpp
  catalog/StandardSetStore.cpp catalog/builtInStandardSets.cpp
  catalog/meshReadersGltf.cpp catalog/meshReadersAssimp.cpp)

# Call from the directory that creates the target: source properties are per directory.
function(tevro_unity_core target core_dir)
  list(TRANSFORM TEVRO_CORE_SOLO_SOURCES PREPEND ${core_dir}/ OUTPUT_VARIABLE solo)
  set_source_files_properties(${solo} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
