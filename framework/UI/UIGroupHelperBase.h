#pragma once
// What the UI component needs from the component it creates by type name on each group's object: a way to
// hand over the group's depth (the helper turns it into drawing order).
#include "engine/Component.h"

namespace framework {

class UIGroupHelperBase : public engine::Component {
public:
    virtual void SetDepth(int depth) = 0;
};

}  // namespace framework
