/*
 * Keeps a list of enabled atmospheres, from which the renderer's one is picked; the destructor
 * also unlists, so no dangling pointer stays behind.
 */
#include "engine/Render/Atmosphere.h"

#include "engine/Render/LiveList.h"

namespace engine {

namespace {
LiveList<Atmosphere>& All() {
    static LiveList<Atmosphere> list;
    return list;
}
}  // namespace

void Atmosphere::OnEnable() { All().Add(this); }
void Atmosphere::OnDisable() { All().Remove(this); }
Atmosphere::~Atmosphere() { All().Remove(this); }

Atmosphere* Atmosphere::Main() {
    for (Atmosphere* a : All().Items())
        if (a->IsActiveAndEnabled()) return a;
    return nullptr;
}

}  // namespace engine
