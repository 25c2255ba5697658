#pragma once
// Registers the scene's drawing components with the type registry ("engine.Camera", "engine.MeshRenderer",
// "engine.Light", "engine.Atmosphere", "engine.ParticleSystem"). The engine calls it when it is created; more calls
// do nothing.
namespace engine {

void RegisterRenderTypes();

}  // namespace engine
