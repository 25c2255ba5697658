#pragma once
// The framework's in-game debugger window, GameEntry::Debugger(). Nothing in this game opens a debugger window, so it
// shows nothing and offers no operation yet: it sits on the launch scene's root object only so that the property is
// never empty. Give it the window when something needs one.
#include "framework/FrameworkComponent.h"

namespace framework {

class DebuggerComponent : public FrameworkComponent {};

}  // namespace framework
