/*
 * Reads a model through assimp functions looked up at run time. LoadModelFile takes the function
 * table from Library, imports the file, copies the usable meshes with rebased indices into one
 * MeshData, and hands the scene back to assimp. A non-empty failure string in the table means that
 * its pointers must not be called.
 */
#include "engine/Window/ModelLoader.h"

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <dlfcn.h>

#include <cstdint>
#include <limits>

namespace engine {

namespace {

struct Assimp {
    const aiScene* (*importFile)(const char*, unsigned int) = nullptr;
    void (*releaseImport)(const aiScene*) = nullptr;
    const char* (*errorString)() = nullptr;
    aiReturn (*materialColor)(const aiMaterial*, const char*, unsigned int, unsigned int, aiColor4D*) = nullptr;
    std::string failure;  // why it could not be loaded
};

// The static is filled on the first call only, so a failed load is remembered and not tried again.
// The library handle is not closed, because the pointers must stay valid for later calls.
const Assimp& Library() {
    static const Assimp loaded = [] {
        Assimp a;
        const char* name = "libassimp.so.5";
        // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load
        // instead of a later call.
        void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            a.failure = why ? why : name;
            return a;
        }
        a.importFile = reinterpret_cast<decltype(a.importFile)>(dlsym(library, "aiImportFile"));
        a.releaseImport = reinterpret_cast<decltype(a.releaseImport)>(dlsym(library, "aiReleaseImport"));
        a.errorString = reinterpret_cast<decltype(a.errorString)>(dlsym(library, "aiGetErrorString"));
        a.materialColor = reinterpret_cast<decltype(a.materialColor)>(dlsym(library, "aiGetMaterialColor"));
        if (!a.importFile || !a.releaseImport || !a.errorString || !a.materialColor)
            a.failure = std::string(name) + " lacks the functions of its C interface";
        return a;
    }();
    return loaded;
}

aiColor4D MaterialColor(const Assimp& a, const aiScene& scene, unsigned int material) {
    aiColor4D c(1.f, 1.f, 1.f, 1.f);
    // A material index outside the scene's list gives white.
    if (material >= scene.mNumMaterials) return c;
    const aiMaterial* m = scene.mMaterials[material];
    // glTF keeps its colour as the base colour, OBJ as the diffuse one.
    if (a.materialColor(m, "$clr.base", 0, 0, &c) == aiReturn_SUCCESS) return c;
    if (a.materialColor(m, "$clr.diffuse", 0, 0, &c) == aiReturn_SUCCESS) return c;
    return aiColor4D(1.f, 1.f, 1.f, 1.f);
}

}  // namespace

bool LoadModelFile(const std::filesystem::path& file, MeshData& out, std::string& error) {
    // Emptied first, so the early failure returns leave no old mesh behind.
    out = {};
    const Assimp& a = Library();
    if (!a.failure.empty()) {
        error = "assimp cannot be loaded (" + a.failure + ")";
        return false;
    }
    // The game's files come indexed already: joining identical vertices would only cost time (three times the
    // rest of the reading).
    const unsigned int steps = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_GenSmoothNormals |
                               aiProcess_SortByPType;
    // The steps bake node transforms into the vertices, so the loop below needs no walk through
    // the nodes. The scene stays assimp's and is readable until releaseImport.
    const aiScene* scene = a.importFile(file.string().c_str(), steps);
    if (!scene) {
        error = a.errorString();
        return false;
    }
    for (unsigned int mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* mesh = scene->mMeshes[mi];
        // Sorting by primitive type has put points and lines into meshes of their own, which are
        // skipped here.
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || !mesh->mNormals) continue;
        // Indices in the file count from each mesh's own start: after 100 vertices, index 5
        // becomes 105.
        const std::size_t base = out.vertices.size() / MeshData::kFloats;
        // Indices are 32-bit, so reading stops at the first mesh that would pass their range; the
        // meshes before it are kept.
        if (base + mesh->mNumVertices > std::numeric_limits<std::uint32_t>::max()) break;
        const aiColor4D material = MaterialColor(a, *scene, mesh->mMaterialIndex);
        for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            const aiVector3D& n = mesh->mNormals[v];
            // A vertex colour replaces the material's colour rather than tinting it, and alpha is
            // dropped.
            const aiColor4D c = mesh->mColors[0] ? mesh->mColors[0][v] : material;
            out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b});
        }
        for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            for (unsigned int k = 0; k < 3; ++k) out.indices.push_back(std::uint32_t(base + face.mIndices[k]));
        }
    }
    a.releaseImport(scene);
    // Vertices may have been copied without any triangle using them, so the output is cleared
    // again before reporting failure.
    if (out.indices.empty()) {
        error = "it has no triangles";
        out = {};
        return false;
    }
    return true;
}

}  // namespace engine
