// The switch scrambler: any units scramble and unscramble back to themselves, and any key text is taken or
// refused with a warning.
#include <string>

#include "FuzzTarget.h"
#include "engine/Utf16.h"
#include "online/XORUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using VeloraGame::XORUtil;
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    XORUtil::SetKey(u"AbcdEfghIjklM\u8F66\u9053");
    const auto scrambled = XORUtil::Encrypt(units);
    if (!scrambled || scrambled->size() != units.size() || XORUtil::Decrypt(scrambled) != units) __builtin_trap();
    // The same bytes as a key setting: 15 units of UTF-8, or refused.
    if (XORUtil::SetKeyUtf8(fuzz::Text(data, size)) && XORUtil::KEY().size() != XORUtil::KeyLength) __builtin_trap();
    return 0;
}
