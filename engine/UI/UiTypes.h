#pragma once
// Registers the UI components with the type registry ("UI.Canvas", "UI.RectTransform", ...). The engine calls it
// when it is created; more calls do nothing.
namespace engine {

void RegisterUiTypes();

}  // namespace engine
