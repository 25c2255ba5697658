#pragma once
// The framework's virtual file system, GameEntry::FileSystem(). Nothing in this game reads from one (the resources
// come from the built-in folders and the package), so it holds nothing and offers no operation yet: it sits on the
// launch scene's root object only so that the property is never empty.
#include "framework/FrameworkComponent.h"

namespace framework {

class FileSystemComponent : public FrameworkComponent {};

}  // namespace framework
