#pragma once
// Base of the game's forms. A form has a canvas of its own sorting (its template's sorting order is its
// OriginalDepth), a canvas group it fades in on open and on resume and out before closing, and a raycaster; its
// rect covers its group's. Depth changes move the sorting order of every canvas under the form by the same
// amount, so nested canvases keep their places relative to it.
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "framework/ResourceComponent.h"
#include "framework/UI/UIFormLogic.h"

namespace VeloraGame {

class UGuiForm : public framework::UIFormLogic {
public:
    static constexpr int DepthFactor = 100;
    static constexpr float FadeTime = 0.2f;

    ~UGuiForm() override = 0;

    // The font the forms' texts use; an empty font is ignored and the one set before stays.
    static const std::shared_ptr<const framework::Asset>& MainFont() { return s_MainFont; }
    static void SetMainFont(std::shared_ptr<const framework::Asset> mainFont);

    // The canvas's sorting order as the template had it.
    int OriginalDepth() const { return m_OriginalDepth; }
    // The canvas's sorting order now.
    int Depth() const { return m_CachedCanvas ? m_CachedCanvas->sortingOrder : 0; }

    void Close() { Close(false); }
    // Fades out over FadeTime and then closes through the UI component, or closes at once when ignoreFade.
    void Close(bool ignoreFade);

    void PlayUISound(int uiSoundId);        // from the built-in resources
    void PlayUISoundBundle(int uiSoundId);  // from the package

    void OnInit(void* userData) override;
    void OnRecycle() override;
    void OnOpen(void* userData) override;
    void OnClose(bool isShutdown, void* userData) override;
    void OnPause() override;
    void OnResume() override;
    void OnCover() override;
    void OnReveal() override;
    void OnRefocus(void* userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

protected:
    engine::CanvasGroup* CachedCanvasGroup() const { return m_CanvasGroup.Get(); }

private:
    engine::Routine CloseCo(float duration);
    void FadeIn();
    void CloseNow();
    void SetOriginalDepth(int depth) { m_OriginalDepth = depth; }

    static inline std::shared_ptr<const framework::Asset> s_MainFont;
    engine::Ref<engine::Canvas> m_CachedCanvas;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    std::vector<engine::Canvas*> m_CachedCanvasContainer;
    int m_OriginalDepth = 0;
};

}  // namespace VeloraGame
