/*
 * Ties text names for the drawing components, their fields and some of their methods to C++ types
 * and member pointers in the type registry. Each component has one chained list, and the lists run
 * together inside the initialiser of a local static. A public member that is left out of its list
 * has no name here.
 */
#include "engine/Render/RenderTypes.h"

#include "engine/Render/Atmosphere.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

void RegisterRenderTypes() {
    // The language runs a local static's initialiser once, even when threads arrive together, so a
    // later call skips the lambda and adds no type twice.
    static const bool done = [] {
        auto& r = TypeRegistry::Instance();
        // The text and the member pointer are independent: renaming a member stops this from
        // compiling, while a changed text compiles and silently changes the registered name.
        r.Add<Camera>("engine.Camera")
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("aspect", &Camera::aspect)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("depth", &Camera::depth)
            .Field("speedLines", &Camera::speedLines);
        r.Add<MeshRenderer>("engine.MeshRenderer")
            .Field("mesh", &MeshRenderer::mesh)
            .Field("color", &MeshRenderer::color)
            .Field("offset", &MeshRenderer::offset)
            .Field("size", &MeshRenderer::size);
        r.Add<Light>("engine.Light")
            .Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("ambient", &Light::ambient)
            .Field("shadows", &Light::shadows)
            .Field("shadowDistance", &Light::shadowDistance)
            .Field("shadowStrength", &Light::shadowStrength);
        r.Add<Atmosphere>("engine.Atmosphere")
            .Field("skyTopColor", &Atmosphere::skyTopColor)
            .Field("skyHorizonColor", &Atmosphere::skyHorizonColor)
            .Field("fogColor", &Atmosphere::fogColor)
            .Field("fogStart", &Atmosphere::fogStart)
            .Field("fogEnd", &Atmosphere::fogEnd);
        // Only settings are listed. The particles, play time and generator state are private and
        // stay out, so DeepCopy, which goes by a type's fields, carries over a running system's
        // settings but not its particles.
        r.Add<ParticleSystem>("engine.ParticleSystem")
            .Field("duration", &ParticleSystem::duration)
            .Field("loop", &ParticleSystem::loop)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("burstCount", &ParticleSystem::burstCount)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("spreadAngle", &ParticleSystem::spreadAngle)
            .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("randomSeed", &ParticleSystem::randomSeed)
            .Method("Play", &ParticleSystem::Play)
            .Method("Stop", &ParticleSystem::Stop)
            .Method("Clear", &ParticleSystem::Clear)
            .Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
        // The static needs some value to be initialised with; nothing decides by it.
        return true;
    }();
    (void)done;
}

}  // namespace engine
