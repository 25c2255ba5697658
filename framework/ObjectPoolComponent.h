#pragma once
// The framework's object pools, GameEntry::ObjectPool(). Nothing in this game pools objects through it (the UI form
// and entity managers keep their own instances for reuse), so it holds nothing and offers no operation yet: it sits on
// the launch scene's root object only so that the property is never empty.
#include "framework/FrameworkComponent.h"

namespace framework {

class ObjectPoolComponent : public FrameworkComponent {};

}  // namespace framework
