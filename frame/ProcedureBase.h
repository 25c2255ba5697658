#pragma once
// Base of the application's procedures. UseNativeDialog decides how a dialog request is served while the
// procedure is current: true invokes the request's confirm action at once; false opens the dialog form. Declared in
// frame/, where the dialog requests are served (UIExtension); the start-up chain itself is frame/Procedures/.
#include "framework/ProcedureComponent.h"

namespace VeloraGame {

using ProcedureOwner = framework::ProcedureOwner;

class ProcedureBase : public framework::ProcedureBase {
public:
    virtual bool UseNativeDialog() const = 0;

    void OnEnter(ProcedureOwner& owner) override { framework::ProcedureBase::OnEnter(owner); }
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override { framework::ProcedureBase::OnLeave(owner, isShutdown); }
};

}  // namespace VeloraGame
