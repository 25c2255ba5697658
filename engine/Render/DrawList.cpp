/*
 * Gathers one frame of the live scene into plain lists. CollectScene sorts the active cameras by
 * depth, has CollectCamera fill one CameraView for each, and then has CollectUi list the graphics
 * that lie over them. CollectCamera settles light, shadow box, sky and fog first, then culls the
 * mesh renderers in two stages and sorts what has to blend. The lists are emptied and refilled, so
 * their storage carries over from frame to frame.
 */
#include "engine/Render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/Render/Atmosphere.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshNames.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/RendererGroups.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Screen.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"

namespace engine {

// One index walks both lists, which relies on CollectCamera keeping opaque and transparent the
// same length.
size_t DrawList::MeshInstances() const {
    size_t n = 0;
    for (auto& c : cameras)
        for (size_t s = 0; s < c.opaque.size(); ++s) n += c.opaque[s].size() + c.transparent[s].size();
    return n;
}

// The int is a Selectable::State cast by CollectUi. A value not listed ends as white, which
// changes nothing when multiplied in. Disabled also halves the alpha: a graphic at 0.8 comes out
// at 0.4.
glm::vec4 SelectableTint(int state) {
    switch (Selectable::State(state)) {
        case Selectable::State::Highlighted: return {0.96f, 0.96f, 0.96f, 1.f};
        case Selectable::State::Pressed: return {0.78f, 0.78f, 0.78f, 1.f};
        case Selectable::State::Disabled: return {0.78f, 0.78f, 0.78f, 0.5f};
        case Selectable::State::Normal: break;
    }
    return {1.f, 1.f, 1.f, 1.f};
}

// The view may still hold the last frame's values: lightViewProjection is renewed only when
// shadows is set, skyTop and skyHorizon only when sky is. The clear flag is left to CollectScene.
void CollectCamera(const Camera& camera, CameraView& v) {
    v.camera = &camera;
    v.view = camera.ViewMatrix();
    v.projection = camera.ProjectionMatrix();
    const Transform& t = camera.GetTransform();
    v.position = t.Position();
    v.right = t.Right();
    v.up = t.Up();
    v.background = camera.backgroundColor;
    // clamp would let NaN through, so a value that is not finite counts as no streaks.
    v.speedLines = std::isfinite(camera.speedLines) ? std::clamp(camera.speedLines, 0.f, 1.f) : 0.f;
    // Wrapped below 1000 before it becomes a float, since a float's steps get coarser as it grows;
    // 1000.25 gives 0.25.
    if (Engine* e = Engine::TryGet()) v.time = float(std::fmod(e->GetTime().TimeSinceStart(), 1000.0));
    const Light* light = Light::Main();
    if (light) {
        v.lightDirection = light->Direction();
        v.lightColor = glm::vec3(light->color) * light->intensity;
        v.ambient = std::clamp(light->ambient, 0.f, 1.f);
    } else {
        // The downward part is longer than the forward part, so the sum is never zero and can be
        // normalized. A level camera facing +Z gets about (0, -0.89, 0.45).
        v.lightDirection = glm::normalize(t.Forward() * 0.5f + glm::vec3(0.f, -1.f, 0.f));
        v.lightColor = glm::vec3(1.f);
        v.ambient = 0.35f;
    }
    Engine* engine = Engine::TryGet();
    const bool qualityShadows = !engine || engine->GetQuality().Current().shadows;
    // A distance of zero would give a shadow box of no width, and the projection divides by that
    // width.
    v.shadows = light && light->shadows && qualityShadows && light->shadowDistance > 0.f;
    v.shadowStrength = light ? std::clamp(light->shadowStrength, 0.f, 1.f) : 0.f;
    if (v.shadows) v.lightViewProjection = ShadowViewProjection(v.lightDirection, v.position, t.Forward(), light->shadowDistance);
    // Kept above zero so that the fog distances taken from it are too.
    const float farPlane = std::max(camera.farClipPlane, 1e-3f);
    if (const Atmosphere* air = Atmosphere::Main()) {
        v.sky = true;
        v.skyTop = air->skyTopColor;
        v.skyHorizon = air->skyHorizonColor;
        v.fogColor = glm::vec3(air->fogColor);
        // Zero or less means unset: the end falls back to the far plane, the start to 60% of the
        // end. With only fogEnd set to 500, fog runs from 300 to 500. A start beyond the end is
        // pulled back to it.
        v.fogEnd = air->fogEnd > 0.f ? air->fogEnd : farPlane;
        v.fogStart = air->fogStart > 0.f ? std::min(air->fogStart, v.fogEnd) : v.fogEnd * 0.6f;
    } else {
        // Things fade into the background colour towards the far plane, so culling there does not show.
        v.sky = false;
        v.fogColor = glm::vec3(camera.backgroundColor);
        v.fogStart = farPlane * 0.6f;
        v.fogEnd = farPlane;
    }
    const size_t meshes = MeshIdCount();
    // These only grow, and the clears below keep each inner list's capacity for the next frame.
    v.opaque.resize(std::max(v.opaque.size(), meshes));
    v.transparent.resize(std::max(v.transparent.size(), meshes));
    for (auto& list : v.opaque) list.clear();
    for (auto& list : v.transparent) list.clear();
    v.particles.clear();
    v.considered = v.culled = 0;

    const Frustum frustum = camera.ViewFrustum();
    // Whole trees outside the view are left out with one test of their box; the shapes of the others are tested
    // one by one, at the places they keep while they do not move.
    static std::vector<const MeshRenderer*> seen;  // drawing is done on the main thread only
    seen.clear();
    v.skipped = RendererGroups::ForEachMayBeInView(
        [&](const glm::vec3& center, const glm::vec3& half) { return frustum.Intersects(center, half); },
        [&](const MeshRenderer& r) {
            // A negative id has no mesh to draw and zero alpha would not show, so neither is
            // counted as considered. MeshId() may hand out a new id here.
            if (r.MeshId() < 0 || r.color.w <= 0.f) return;
            ++v.considered;
            const MeshRenderer::Placement& p = r.Placed();
            if (!frustum.Intersects(p.center, p.halfExtents)) {
                ++v.culled;
                return;
            }
            seen.push_back(&r);
        });
    // In the order of AllRenderers(), so shapes that meet at the same depth cover each other as they always have.
    std::sort(seen.begin(), seen.end(), [](const MeshRenderer* a, const MeshRenderer* b) { return a->Slot() < b->Slot(); });
    // A model first seen this frame was given its id after the lists were sized.
    const size_t now = MeshIdCount();
    // Without this the mesh id could index past the end below.
    if (now > v.opaque.size()) {
        v.opaque.resize(now);
        v.transparent.resize(now);
    }
    for (const MeshRenderer* r : seen) {
        // Alpha decides the list: 0.99 is blended, 1 or more is opaque.
        auto& lists = r->color.w < 1.f ? v.transparent : v.opaque;
        lists[size_t(r->MeshId())].push_back({r->Placed().model, r->color});
    }
    // See-through shapes far to near, so nearer ones blend over farther ones.
    for (auto& list : v.transparent)
        std::sort(list.begin(), list.end(), [&](const MeshInstance& a, const MeshInstance& b) {
            // Measured from the camera to the origin of each shape, and only among shapes of one
            // mesh id, as each id has its own list.
            return glm::distance(glm::vec3(a.model[3]), v.position) > glm::distance(glm::vec3(b.model[3]), v.position);
        });

    // All systems share one list, so the sort below can interleave their particles by distance.
    for (const ParticleSystem* system : ParticleSystem::AllSystems()) {
        if (!system->IsActiveAndEnabled()) continue;
        for (const Particle& p : system->Particles()) {
            if (p.color.w <= 0.f || p.size <= 0.f) continue;
            if (!frustum.Intersects(p.position, glm::vec3(p.size * 0.5f))) continue;
            v.particles.push_back({p.position, p.size, p.color});
        }
    }
    std::sort(v.particles.begin(), v.particles.end(), [&](const Billboard& a, const Billboard& b) {
        return glm::distance(a.position, v.position) > glm::distance(b.position, v.position);
    });
}

// Builds an orthographic view `distance` wide and high, which must be above zero. At 80, half is
// 40 and the centre lies 32 ahead of the eye, so under a light from straight above the box runs
// from 8 behind to 72 ahead.
glm::mat4 ShadowViewProjection(const glm::vec3& lightDirection, const glm::vec3& eye, const glm::vec3& forward,
                               float distance) {
    const glm::vec3 dir = glm::normalize(lightDirection);
    // The box reaches from a little behind the camera to `distance` ahead of it, on the ground the camera looks at.
    glm::vec3 ahead = forward;
    ahead.y = 0.f;
    // Looking straight up or down leaves no horizontal direction to normalize, so +Z stands in.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0.f, 0.f, 1.f);
    const float half = distance * 0.5f;
    glm::vec3 center = eye + ahead * (half * 0.8f);
    // The ground is taken to be at y = 0, whatever the height of the eye.
    center.y = 0.f;
    // The up vector must not be parallel to the light, so within about 8 degrees of vertical +Z
    // takes the place of +Y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    // Casters up to this far above the box (tall buildings, overpasses) still reach into it.
    const float reach = distance + 100.f;
    // Standing `reach` back from the centre puts the centre halfway into the projection's depth
    // range of 0 to twice `reach`.
    glm::mat4 view = glm::lookAtLH(center - dir * reach, center, up);
    // The centre moves in whole shadow-map texels of the light's view, so shadow edges do not crawl as it moves.
    const float texel = (2.f * half) / float(kShadowMapSize);
    glm::vec4 c = view * glm::vec4(center, 1.f);
    const glm::vec2 snapped = glm::floor(glm::vec2(c) / texel) * texel;
    view = glm::translate(glm::mat4(1.f), glm::vec3(glm::vec2(c) - snapped, 0.f) * -1.f) * view;
    const glm::mat4 projection = glm::orthoLH_NO(-half, half, -half, half, 0.f, reach * 2.f);
    return projection * view;
}

void CollectScene(DrawList& list) {
    std::vector<const Camera*> cameras;
    for (const Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    // The stable sort leaves cameras of equal depth in the order they were enabled.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    list.antiAliasing = 0;
    if (Engine* e = Engine::TryGet()) list.antiAliasing = e->GetQuality().Current().antiAliasing;
    // Views that remain keep their list storage; with no active camera the list ends up empty.
    list.cameras.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i) {
        CollectCamera(*cameras[i], list.cameras[i]);
        // Set every frame, because a reused view may have belonged to a camera at another place in
        // the order.
        list.cameras[i].clear = i == 0;
    }
    if (Engine* e = Engine::TryGet())
        CollectUi(e->GetEventSystem(), list.ui);
    else
        list.ui.clear();
}

namespace {

// Each option gives two items, its row and then its label, so the label lies over the row. The
// caller appends them last, which puts the open list over the other graphics.
void AddOpenList(const Dropdown& d, const EventSystem& events, std::vector<UiItem>& out) {
    const Text* caption = d.captionText.Get();
    const int fontSize = caption ? caption->fontSize : 20;
    // -1 matches no row, so nothing is highlighted without a pointer.
    const int hovered = events.HasPointer() ? d.ItemAt(events.PointerPosition()) : -1;
    // The rows fade with the dropdown's own graphic, and are opaque when it has none.
    const float alpha = d.GetComponent<Graphic>() ? d.GetComponent<Graphic>()->EffectiveColor().w : 1.f;
    for (int i = 0; i < int(d.Options().size()); ++i) {
        const Rect r = d.ItemRect(i);
        UiItem back;
        back.rect = r;
        // Hovering wins over the grey of the chosen row.
        back.color = i == hovered ? glm::vec4(0.85f, 0.9f, 1.f, alpha)
                     : i == d.Value() ? glm::vec4(0.93f, 0.93f, 0.93f, alpha)
                                      : glm::vec4(1.f, 1.f, 1.f, alpha);
        out.push_back(back);
        UiItem text;
        text.kind = UiItem::Kind::Text;
        // A margin of 12 pixels on each side; a row 20 wide would leave -4, which is held at 0.
        text.rect = {r.x + 12.f, r.y, std::max(0.f, r.width - 24.f), r.height};
        text.color = {0.15f, 0.15f, 0.18f, alpha};
        text.text = d.Options()[size_t(i)];
        text.fontSize = fontSize;
        text.alignment = TextAlignment::MiddleLeft;
        out.push_back(std::move(text));
    }
}

}  // namespace

// Keeps the order of DrawOrder() and leaves out graphics with an empty rectangle, no alpha or no
// text.
void CollectUi(const EventSystem& events, std::vector<UiItem>& out) {
    out.clear();
    for (Graphic* g : events.DrawOrder()) {
        UiItem item;
        item.rect = g->ScreenRect();
        if (item.rect.width <= 0.f || item.rect.height <= 0.f) continue;
        item.color = g->EffectiveColor();
        // The tint comes before the alpha test, so that test sees the final alpha. Only a
        // Selectable on the graphic's own object counts.
        if (const auto* s = g->GetComponent<Selectable>()) item.color *= SelectableTint(int(s->CurrentState()));
        if (item.color.w <= 0.f) continue;
        if (const auto* text = dynamic_cast<const Text*>(g)) {
            if (text->text.empty()) continue;
            item.kind = UiItem::Kind::Text;
            item.text = text->text;
            item.fontSize = text->fontSize;
            item.alignment = text->alignment;
        } else if (const auto* image = dynamic_cast<const Image*>(g)) {
            // An image without a sprite still goes out, as a quad with no texture.
            if (const auto& sprite = image->GetSprite()) {
                item.texture = sprite->GetTexture();
                item.uv = sprite->Rect();
            }
        } else {
            // Other kinds of graphic have no item kind to stand for them.
            continue;
        }
        out.push_back(std::move(item));
    }
    // The state is checked as well, so a dropdown that is closed or switched off adds no rows.
    if (const Dropdown* open = events.OpenList(); open && open->IsExpanded() && open->IsActiveAndEnabled())
        AddOpenList(*open, events, out);
}

}  // namespace engine
