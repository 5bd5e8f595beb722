# The libraries the core links, found once for the main build and once for the
# fuzz build. CGAL is found where the solid module is compiled.
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
# GLU only for its polygon tessellator, which needs no GL context.
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
# The mesh importer: Assimp reads STL and OBJ, tinygltf (header only, compiled
# in one source file) glTF, stb decodes and writes the textures.
find_package(assimp 5.2 REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
