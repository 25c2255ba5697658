#pragma once
// Numbers as the HUD and menus show them: up to 7 significant digits, no trailing zeros ("123.4", "50", "0",
// "1E+07" for very large values).
#include <string>

std::string GeneralNumber(float value);
std::string GeneralNumber(int value);
