#pragma once
// An editor display label for a serialised field. It has no effect at run time; the type registry keeps it as
// the field's metadata.
#include <string>

namespace VeloraPCC {

class CustomLabelAttribute {
public:
    explicit CustomLabelAttribute(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

}  // namespace VeloraPCC
