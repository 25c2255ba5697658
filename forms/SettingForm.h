#pragma once
// A settings form with the form base's behaviour only. Nothing in the start-up chain opens it and it has no id
// or template: the racing game's settings are scene objects.
#include "frame/UI/UGuiForm.h"

namespace VeloraGame {

class SettingForm : public UGuiForm {};

}  // namespace VeloraGame
