#pragma once
// The framework's download queue, GameEntry::Download(). Nothing in this build downloads files (the updatable resource
// route, which will, is not part of it yet), so it holds nothing and offers no operation yet: it sits on the launch
// scene's root object only so that the property is never empty.
#include "framework/FrameworkComponent.h"

namespace framework {

class DownloadComponent : public FrameworkComponent {};

}  // namespace framework
