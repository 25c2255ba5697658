/*
 * Empty default hooks, so a derived entity can leave out any of them.
 */
#include "framework/EntityLogic.h"

namespace framework {

void EntityLogic::OnInit(void*) {}
void EntityLogic::OnShow(void*) {}
void EntityLogic::OnUpdate(float, float) {}
void EntityLogic::OnHide(bool, void*) {}
void EntityLogic::OnRecycle() {}

}  // namespace framework
