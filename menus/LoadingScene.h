#pragma once
// The loading screen: when it starts it hides the banner and the native advertisement, unless the platform's
// switch is on (then the advertisements stay as they are).
#include "engine/Component.h"

class LoadingScene : public engine::Component {
public:
    void Start() override;
};
