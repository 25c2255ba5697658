#pragma once
// Reads a model file (glTF 2.0 .glb/.gltf or OBJ) into the window's mesh layout through Debian's assimp, loaded
// the first time a model is read (dlopen of libassimp.so.5), so a run that draws no model, and every headless run,
// never loads it. The file's nodes are flattened with their transforms, polygons split into triangles (vertices are taken as
// indexed in the file), and every
// mesh of the file joined into one; normals are taken from the file (made, smooth, where it has none), colours
// from its first vertex colour set, else its material's base colour, else white. Internal to the window.
#include <filesystem>
#include <string>

#include "engine/Window/Meshes.h"

namespace engine {

// Fills `out` and answers true; false with the reason in `error` (the library or the file cannot be read, the file
// has no triangles).
bool LoadModelFile(const std::filesystem::path& file, MeshData& out, std::string& error);

}  // namespace engine
