/*
 * Turns numbers into display text, answering NaN, infinities and zero first because fmt would
 * write "nan", "inf" and, for negative zero, "-0".
 */
#include "game/NumberText.h"

#include <cmath>

#include <fmt/format.h>

std::string GeneralNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.f) return "0";  // negative zero too
    std::string text = fmt::format("{:.7g}", value);
    // Exponents read "E+07", "E-05".
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

std::string GeneralNumber(int value) { return std::to_string(value); }
