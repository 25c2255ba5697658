#pragma once
// The framework's data node tree (named values in a tree of nodes), GameEntry::DataNode(). Nothing in this game keeps
// data in such a tree, so it holds nothing and offers no operation yet: it sits on the launch scene's root object only
// so that the property is never empty. Give it the tree when something needs one.
#include "framework/FrameworkComponent.h"

namespace framework {

class DataNodeComponent : public FrameworkComponent {};

}  // namespace framework
