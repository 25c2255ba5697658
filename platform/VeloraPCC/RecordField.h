#pragma once
// What a build configuration record declares: its properties by JSON member name (RecordField), and the error a
// text that does not fit throws (RecordError). Reading and writing the JSON texts is RecordReader.h's, which the
// records' .cpp includes.
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace VeloraPCC {

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class R>
struct RecordField {
    const char* name;
    std::variant<bool R::*, int R::*, float R::*, std::string R::*, std::vector<std::string> R::*,
                 std::vector<int> R::*>
        member;
};

}  // namespace VeloraPCC
