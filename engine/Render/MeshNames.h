#pragma once
// Mesh ids, shared by everything that groups shapes to draw them: the four built-in shapes are ids 0 to 3 (in
// MeshShape order), and every model name ("Models/Racer1": a model file under assets/, named without its
// extension) gets the next id the first time it is asked for, kept for the rest of the run. No file is read here:
// a model is, like the built-in shapes, authored inside the unit cube about its origin (-0.5 ... 0.5 on every
// axis), so its renderer's size and offset place it and its box is known without the file. The window loads the
// file when a frame first draws the id (engine/Window/ModelLoader.h).
#include <cstddef>
#include <string>

namespace engine {

inline constexpr std::size_t kBuiltinMeshCount = 4;  // Box, Plane, Sphere, Cylinder
inline constexpr const char* kModelPrefix = "Models/";

// Whether the name is a model path ("Models/" and a name after it).
bool IsModelName(const std::string& name);
// The id of a built-in shape or a model name; -1 for anything else.
int MeshIdOf(const std::string& name);
// The name an id was given ("Box", "Models/Racer1"); empty for an id never handed out.
const std::string& MeshNameOf(int id);
// How many ids have been handed out so far (the built-in shapes included).
std::size_t MeshIdCount();

}  // namespace engine
